print(1 < NaN, 1 <= NaN, 1 > NaN, 1 >= NaN, NaN == NaN, NaN != NaN)
