; The demo's message window, a task of its own (spawned by autoexec): a
; translucent box over the floor with a speaker's name and three lines of
; Japanese text in the 65-level mode, typed out a character per two frames,
; then a blinking prompt, page after page. The whole window is drawn again
; every frame; the glyph cache keeps the glyphs from being rasterised again.
;
; Variables: $0 the window as shown, $1 the empty window, $2 the background
; picture (only while the window is made); $10 the window's sprite; $40 the
; name, $41 the text, $42 the bytes shown, $43 the text's length, $44 the
; part shown, $45 a frame count; $9 waitframe's result.
    push $1
    call frame 600 120 32 2
    assign
    push $2
    call bmpload -1 0 0 "back" 0 0 0
    assign
    call copy $2 20 320 $1 0 0 600 120     ; the floor under the window...
    call killframe $2
    call alphafill $1 0 0 600 120 0xB0081028  ; ...darkened to two thirds
    call fill $1 0 0 600 1 0x8098D0
    call fill $1 0 119 600 1 0x8098D0
    call fill $1 0 0 1 120 0x8098D0
    call fill $1 599 0 1 120 0x8098D0
    call fill $1 16 31 140 1 0x8098D0      ; under the name
    push $0
    call frame 600 120 32 2
    assign
    call copy $1 0 0 $0 0 0 600 120
    push $10
    call spget
    assign
    call spsource $10 $0 0 0 0 0
    call spput $10 0 20 320 0 0 45 0.0

pages:
    gosub @page "案内人" "ようこそ、コルベックスのデモへ。\nこの窓の文字はＦｒｅｅＴｙｐｅで\n六十五階調に描いています。"
    gosub @page "ミナ" "半透明の箱の上でも、\n文字の縁はなめらかに\n背景へ溶けこみます。"
    gosub @page "ミナ" "スペースキーでチャイムが鳴り、\nＭキーで短い動画が流れます。\n音楽はそのまま流れつづけます。"
    gosub @page "案内人" "キーを打てば、画面の下に\nその文字が表示されます。\nでは、ごゆっくりどうぞ。"
    push @pages
    call goto

; One page: the name and the text (full-width characters and line breaks
; only, so that every two bytes end a character), typed out, then the
; prompt blinking for about five seconds.
page:
    push $41                    ; arguments come off last first
    call arg
    push $40
    call arg
    push $42
    push 0
    assign
    push $43
    call strlen $41
    assign
typing:
    push $44
    call lefts $41 $42
    assign
    gosub @draw
    push $9
    call waitframe
    assign
    push $9
    call waitframe
    assign
    push $42
    push $42
    push 2
    add
    assign
    push @typing
    push $42
    push $43
    le
    call nifgoto                ; back while the text is not all shown
    push $45
    push 0
    assign
prompt:
    gosub @draw
    push @dark
    push $45
    push 40
    mod
    push 20
    lt
    call nifgoto
    call print $0 568 88 24 24 0xFFE890 0x000000FF "▼"
dark:
    push $9
    call waitframe
    assign
    push $45
    inc
    push @prompt
    push $45
    push 300
    lt
    call nifgoto
    call return

; The empty window, the name and the part of the text shown so far.
draw:
    call copy $1 0 0 $0 0 0 600 120
    call print $0 20 8 20 20 0xFFE890 0x000000FF $40
    call print $0 24 40 24 24 0xFFFFFF 0x000000FF $44
    call return
