var n;
function update() {
    n = (n || 0) + 1;
    if (n > 2) for (;;) {}
    Threads.add(1, 2, 3);
}
throw {toString: function() { throw n }};
