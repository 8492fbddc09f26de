; The demo game's start file: counts to ten in the window title.
    call title "Korvex demo"
    push $0
    push 0
    assign
loop:
    call wait 500
    push $0
    inc
    call print -2 0 0 0 0 0 0 "Korvex demo: {$0}"
    push @loop
    push $0
    push 10
    lt
    call nifgoto
    call end
