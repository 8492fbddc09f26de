; (b) The counting loop calling a subroutine with one argument each iteration.
    push $0
    push 0
    assign
loop:
    push $0
    gosub @sub
    push $0
    inc
    push @loop
    push $0
    push 2000000
    lt
    call nifgoto
    call end
sub:
    push $1
    call arg
    call return
