; The demo's controls, a task of their own (spawned by autoexec):
; - the arrow keys (the numeric pad, and a pad once the joystick is switched
;   on in the settings) move the small blue ball; Enter or Z spins it;
; - a pad moves the small red ball by itself, read directly as device 0;
; - a star follows the mouse in place of its cursor, larger while the left
;   button is held, and turns with the wheel;
; - typed characters (Japanese through the input method) run along the
;   bottom of the screen; Enter clears them.
;
; Variables: $0-$3 the frames (blue ball, red ball, star, text line);
; $10-$13 their sprites; $20,$21 blue ball position, $22 its angle;
; $23,$24 red ball position; $25,$26 pad axes; $27 pointer size, $28 its
; angle; $30 the typed text, $31 a character, $32 text changed;
; $40-$43 scratch; $9 waitframe's result.
    push $0
    call bmpload -1 0 0 "blueball" 0 0 0
    assign
    push $1
    call bmpload -1 0 0 "ball" 0 0 0
    assign
    push $2
    call bmpload -1 0 0 "star" 0 0 0
    assign
    push $3
    call frame 640 32 32 2
    assign
    call fill $3 0 0 640 32 0x00FF00
    push $10
    call spget
    assign
    push $11
    call spget
    assign
    push $12
    call spget
    assign
    push $13
    call spget
    assign
    call spsource $10 $0 0 0 0 0
    call spsource $11 $1 0 0 0 0
    call spsource $12 $2 0 0 0 0
    call spsource $13 $3 0 0 0 0
    call spput $13 0 0 444 0 0 60 0.0
    call cursor 0                 ; the star is the pointer

    push $20
    push 304
    assign
    push $21
    push 200
    assign
    push $22
    push 0.0
    assign
    push $23
    push 400
    assign
    push $24
    push 200
    assign
    push $30
    push ""
    assign
    push $32
    push 0
    assign

loop:
    ; The blue ball: the logical pad, 8 pixels a frame at full deflection.
    push $20
    push $20
    call input 0
    push 4000
    idiv
    add
    assign
    push $21
    push $21
    call input 1
    push 4000
    idiv
    add
    assign
    gosub @clamp $20 608
    push $20
    push $40
    assign
    gosub @clamp $21 448
    push $21
    push $40
    assign
    push @nospin
    call input 2
    call ifgoto
    push $22
    push $22
    push 0.2
    add
    assign
nospin:
    call spput $10 0 $20 $21 32 32 50 $22

    ; The red ball: the pad's own axes, shown only while a pad is there.
    push $25
    call input 0x80
    assign
    push $26
    call input 0x81
    assign
    push @padthere
    push $25
    push -1
    eq
    call ifgoto
    call spput $11 0 $23 $24 32 32 -1 0.0
    push @pointer
    call goto
padthere:
    push $23
    push $23
    push $25
    push 4000
    idiv
    add
    assign
    push $24
    push $24
    push $26
    push 4000
    idiv
    add
    assign
    gosub @clamp $23 608
    push $23
    push $40
    assign
    gosub @clamp $24 448
    push $24
    push $40
    assign
    call spput $11 0 $23 $24 32 32 51 0.0

pointer:
    ; The star under the mouse: 32 pixels, 48 while the left button is down;
    ; each notch of the wheel turns it a little.
    push $27
    push 32
    assign
    push @small
    call mouse 2
    call ifgoto
    push $27
    push 48
    assign
small:
    push $28
    call input 9
    push 0.0025
    mul
    assign
    push $41
    call mouse 0
    push $27
    push 2
    idiv
    sub
    assign
    push $42
    call mouse 1
    push $27
    push 2
    idiv
    sub
    assign
    call spput $12 0 $41 $42 $27 $27 70 $28

    ; Typed characters: every one queued this frame.
keys:
    push $31
    call keyget
    assign
    push @keysdone
    push $31
    call ifgoto
    push $32
    push 1
    assign
    push @notenter
    push $31
    push 13
    eq
    call ifgoto
    push $30
    push ""
    assign
    push @keys
    call goto
notenter:
    push @keys
    push $31
    push 32
    lt
    call nifgoto              ; other control characters are not shown
    push @roomleft
    push $30
    call strlen
    push 48
    gt
    call ifgoto
    push $30
    push ""
    assign
roomleft:
    push $30
    push $30
    call chr $31
    add
    assign
    push @keys
    call goto
keysdone:
    push @unchanged
    push $32
    call ifgoto
    call fill $3 0 0 640 32 0x00FF00
    call print $3 6 4 24 24 0xFFFFF0 0x000000 $30
    push $32
    push 0
    assign
unchanged:

    push $9
    call waitframe
    assign
    push @loop
    call goto

; $40 = the first argument limited to 0..the second. The first arg takes
; the last argument.
clamp:
    push $43
    call arg
    push $40
    call arg
    push @notlow
    push $40
    push 0
    lt
    call ifgoto
    push $40
    push 0
    assign
notlow:
    push @nothigh
    push $40
    push $43
    gt
    call ifgoto
    push $40
    push $43
    assign
nothigh:
    call return
