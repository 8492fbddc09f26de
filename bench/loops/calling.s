; (b) The counting loop calling a one-argument subroutine that returns its
; argument + 1, as i = f(i); 5,000,000 iterations.
    push $0
    push 0
    assign
loop:
    push $0
    gosub @f $0
    assign
    push @loop
    push $0
    push 5000000
    lt
    call nifgoto
    call end
f:
    push $1
    call arg
    push $1
    push 1
    add
    call return
