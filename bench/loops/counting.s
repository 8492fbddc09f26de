; (a) A bare counting loop: increment, compare, nifgoto; 5,000,000 iterations.
    push $0
    push 0
    assign
loop:
    push $0
    inc
    push @loop
    push $0
    push 5000000
    lt
    call nifgoto
    call end
