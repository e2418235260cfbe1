print(Number(undefined), Number(), Number(""), Number(" "), Number(null), typeof Number(undefined));
print("[" + String() + "]", "[" + new String() + "]", new String().length, String(undefined), String(null), typeof String());
print(new Number().valueOf(), new Number(undefined).valueOf(), new String().valueOf() == "", new String(undefined).length);
