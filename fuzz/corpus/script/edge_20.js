var r = /ab+/;
