; The demo game: a dusk scene with moving, scaled and rotated sprites, a
; fade in from black and a flash of white every twenty seconds or so.
;
; Variables: $0 background frame, $1 red ball, $2 blue ball, $3 star,
; $4 title plate; $10..$14 their sprites; $5 the frame number; $6 the
; sound task, $7 the message window task, $8 the controls task; $9 the result of waitframe;
; $15 the scenes task;
; $20.. positions and sizes.
    call title "Korvex demo"
    call screen 640 480 32 16
    call 0x305 0 0                ; start from black...
    call 0x305 256 1500           ; ...and fade in over 1.5 s

    push $0
    call bmpload -1 0 0 "back" 0 0 0
    assign
    push $1
    call bmpload -1 0 0 "ball" 0 0 0
    assign
    push $2
    call bmpload -1 0 0 "blueball" 0 0 0
    assign
    push $3
    call bmpload -1 0 0 "star" 0 0 0
    assign
    push $4
    call bmpload -1 0 0 "title" 0 0 0
    assign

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
    push $14
    call spget
    assign
    call spsource $10 $0 0 0 0 0
    call spsource $11 $1 0 0 0 0
    call spsource $12 $2 0 0 0 0
    call spsource $13 $3 0 0 0 0
    call spsource $14 $4 0 0 0 0
    call spput $10 0 0 0 0 0 0 0.0         ; the background, the base sprite
    call spput $14 0 232 24 0 0 40 0.0     ; the title plate, on top
    push $8
    call spawn "controls"                  ; keys, mouse, pad and typed text
    assign
    push $7
    call spawn "message"                   ; the message window
    assign
    push $6
    call spawn "sound"                     ; music, the chime and the movie
    assign
    push $15
    call spawn "scenes" $0                 ; the background's scenes and transitions
    assign

    push $5
    push 0
    assign
loop:
    ; Placing the background again marks the whole screen as changed: the
    ; wrapped ball's far side is not part of its own rectangle.
    call spput $10 0 0 0 0 0 0 0.0

    ; The red ball circles over the floor: x = 288 + 250 sin(t/30), y = 300 + 60 cos(t/20).
    push $20
    push $5
    push 0.033
    mul
    call sin
    push 250.0
    mul
    push 288
    add
    assign
    push $21
    push $5
    push 0.05
    mul
    call cos
    push 60.0
    mul
    push 300
    add
    assign
    call spput $11 0 $20 $21 0 0 20 0.0

    ; The blue ball, twice its size, drifts left and wraps around the edges.
    push $22
    push 600
    push $5
    push 3
    mul
    sub
    assign
    call spput $12 1 $22 120 128 128 10 0.0

    ; The star turns and pulses: size 64 + 32 sin(t/10), centred on (160, 380).
    push $23
    push $5
    push 0.1
    mul
    call sin
    push 32.0
    mul
    push 64
    add
    assign
    push $24
    push 160
    push $23
    push 2
    idiv
    sub
    assign
    push $25
    push 380
    push $23
    push 2
    idiv
    sub
    assign
    push $26
    push $5
    push 0.05
    mul
    assign
    call spput $13 0 $24 $25 $23 $23 30 $26

    ; A white flash now and then: up to white and back down.
    push @noflash
    push $5
    push 600
    mod
    push 400
    eq
    call ifgoto
    call 0x305 512 400
noflash:
    push @nofade
    push $5
    push 600
    mod
    push 430
    eq
    call ifgoto
    call 0x305 256 800
nofade:

    push $9
    call waitframe
    assign
    push $5
    inc
    push @loop
    call goto
