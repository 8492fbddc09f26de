; The demo's scenes, a task of their own (spawned by autoexec with the
; background frame): every eight seconds the background moves on to the
; next of four scenes -- dusk, night, haze and stained glass -- by a
; dissolve, a crossfade, a ripple and an opening iris (a mask fade), in
; turn, each over two seconds. Each scene is made from the dusk picture just
; before it first comes, so that the start of the game stays quick.
;
; Variables: $0 the background (the base frame); $1 the scene shown, $2 the
; next one, $3 and $4 the two after it; $5 the iris mask; $6 the dusk
; picture; $7 the scenes made so far; $8 the transition (0 dissolve, 1
; crossfade, 2 ripple, 3 iris); $9 waitframe's result; $10 the step; $11
; the level; $12, $13 the size; $14 a counter; $15-$18 scratch.
    push $0
    call arg
    push $12
    call frameinfo $0 0
    assign
    push $13
    call frameinfo $0 1
    assign
    push $1
    call frame $12 $13 0 1
    assign
    push $2
    call frame $12 $13 0 1
    assign
    push $3
    call frame $12 $13 0 1
    assign
    push $4
    call frame $12 $13 0 1
    assign

    ; Dusk: the picture as loaded; the others come later.
    call copy $0 0 0 $1 0 0 $12 $13
    push $6
    push $1
    assign
    push $7
    push 1
    assign

    ; The iris: nested rectangles, their weights rising towards the centre.
    push $5
    call frame $12 $13 8 1
    assign
    push $14
    push 0
    assign
iris:
    push $15                    ; left = 5 k
    push $14
    push 5
    mul
    assign
    push $16                    ; top = 15 k / 4
    push $14
    push 15
    mul
    push 4
    idiv
    assign
    push $17                    ; width = w - 2 left
    push $12
    push $15
    push 2
    mul
    sub
    assign
    push $18                    ; height = h - 2 top
    push $13
    push $16
    push 2
    mul
    sub
    assign
    push $5                     ; fill $5 left top width height (4 k)
    push $15
    push $16
    push $17
    push $18
    push $14
    push 4
    mul
    call fill
    push $14
    inc
    push @iris
    push $14
    push 64
    lt
    call nifgoto

    push $8
    push 0
    assign
scene:
    ; Eight seconds of the scene shown.
    push $10
    push 0
    assign
hold:
    push $9
    call waitframe
    assign
    push $10
    inc
    push @hold
    push $10
    push 240
    lt
    call nifgoto

    ; The next scene, the first time round. Two seconds of transition:
    ; 60 steps, the level rising to 256.
    push @made
    push $7
    push 4
    lt
    call ifgoto
    gosub @make
    push $7
    inc
made:
    push $10
    push 0
    assign
step:
    push $10
    inc
    push $11
    push $10
    push 256
    mul
    push 60
    idiv
    assign
    push @nodissolve
    push $8
    push 0
    eq
    call ifgoto
    call dissolvecopy $2 0 0 $0 0 0 $12 $13 0 $11
nodissolve:
    push @nocrossfade
    push $8
    push 1
    eq
    call ifgoto
    call crossfade $1 0 0 $2 0 0 $0 0 0 $12 $13 $11
nocrossfade:
    push @noripple
    push $8
    push 2
    eq
    call ifgoto
    push $15                    ; the circle's position: 32 per step
    push $10
    push 32
    mul
    assign
    call ripple $1 0 0 $2 0 0 $0 0 0 $12 $13 40 64 $15
noripple:
    push @noiris
    push $8
    push 3
    eq
    call ifgoto
    push $15                    ; the mask's offset: -255 up to 255
    push $11
    push 2
    mul
    push 255
    sub
    assign
    call maskfade $2 0 0 $1 0 0 $5 0 0 $0 0 0 $12 $13 $15 0
noiris:
    push $9
    call waitframe
    assign
    push @step
    push $10
    push 60
    lt
    call nifgoto

    ; The next scene exactly, then the scenes move round.
    call copy $2 0 0 $0 0 0 $12 $13
    push $15
    push $1
    assign
    push $1
    push $2
    assign
    push $2
    push $3
    assign
    push $3
    push $4
    assign
    push $4
    push $15
    assign
    push $8
    push $8
    push 1
    add
    push 4
    mod
    assign
    push @scene
    call goto

; Makes scene $7 (1 night, 2 haze, 3 stained glass) from the dusk picture
; into $2. Night: darkened to blue, with stars. Haze: blurred and warmed.
; Stained glass: a mosaic of triangles.
make:
    push @nonight
    push $7
    push 1
    eq
    call ifgoto
    call tintcopy $6 0 0 $2 0 0 $12 $13 0xC0183070
    push $14
    push 0
    assign
stars:
    push $15
    call rnd 640
    assign
    push $16
    call rnd 200
    assign
    call pset $2 $15 $16 0xFFFFF0
    push $14
    inc
    push @stars
    push $14
    push 90
    lt
    call nifgoto
nonight:
    push @nohaze
    push $7
    push 2
    eq
    call ifgoto
    call blur $6 0 0 $2 0 0 $12 $13
    call alphafill $2 0 0 $12 $13 0x50FFD0A0
nohaze:
    push @noglass
    push $7
    push 3
    eq
    call ifgoto
    call mosaic $6 0 0 $2 0 0 $12 $13 24 2
noglass:
    call return
