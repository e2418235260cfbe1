x = "unterminated \
 continued";
/* open still */ Ω 😀 �