function update() {
    Threads.clear();
    var t = Debug.evaluate("tasks");
    Threads.newqueue("All " + t.length);
    for (var i = 0; i < t.length; ++i)
        Threads.add(t[i].id, t[i].prio, Debug.evaluate("tasks[" + i + "].state"), t[i].regs);
    Threads.add(Debug.evaluate("@PC"), Debug.evaluate("readyQueue + 1"), Debug.evaluate("1 +"), null);
    new Debug.go(Debug.stepto("x", -1));
}
