; The demo's sound, a task of its own (spawned by autoexec): our tune plays
; over and over from its second bar; Space (or C) rings the chime, panned to
; the mouse pointer's side of the screen; M plays the intro movie, during
; which the game stands still.
;
; Variables: $0 the chime's slot; $1 Space held at the last look, $2 M held
; at the last look; $3 the pan; $9 waitframe's result.
    call midiplay "tune" 1
    push $0
    call waveload "chime"
    assign
    push $1
    push 0
    assign
    push $2
    push 0
    assign
loop:
    ; The chime on the press of Space, not while it is held.
    push @nochime
    call input 4
    push $1
    gt
    call ifgoto
    push $3
    call mouse 0
    push 320
    sub
    push 25
    mul
    assign
    call waveplay $0 0 -300 $3 0
nochime:
    push $1
    call input 4
    assign

    ; The movie on the press of M (virtual key 0x4D).
    push @nomovie
    call input 0x14D
    push $2
    gt
    call ifgoto
    call movie "intro"
nomovie:
    push $2
    call input 0x14D
    assign

    push $9
    call waitframe
    assign
    push @loop
    call goto
