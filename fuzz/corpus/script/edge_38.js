print(notYet); var notYet = 4; print(notYet)
