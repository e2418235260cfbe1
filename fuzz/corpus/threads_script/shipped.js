// threads.js: lists the tasks of the program under debug in the Threads window.
//
// Add a copy of this file to your solution (any project or folder; the Threads window takes the
// first file named threads.js from the active project on) and adapt it to your kernel. The window
// runs the file once, then calls update() each time the program stops. Two objects are there:
//   Debug.evaluate(expression)  the value of a C or assembly expression in the stopped program:
//                               a number, a string, an object for a structure, an array for an
//                               array, undefined when the expression means nothing;
//   Threads.clear()             empties the window;
//   Threads.newqueue(name)      starts a queue row; the threads added next go under it;
//   Threads.add(id, priority, state, registers)
//                               adds a thread row; registers is null or an array of the values of
//                               the thread's saved registers in the debugger's register order
//                               (PC, SP, SR, R3 ... R15), so that a double-click shows its context.
//
// As written, it reads a small kernel that keeps its tasks in one array of records
//
//   task .STRUC                  struct task {
//   next .FIELD WORD               unsigned next;      // index of the next task; 0xFFFF ends the queue
//   id .FIELD WORD                 unsigned id;
//   prio .FIELD WORD               unsigned prio;
//   state .FIELD WORD              unsigned state;     // an index into stateNames
//   regs .FIELD WORD[3]            unsigned regs[3];   // the saved PC, SP and SR
//    .ENDSTRUC                   };
//   tasks .DV task[N]            struct task tasks[N];
//
// with one word per queue that holds the index of its first task (readyQueue, waitQueue).

// The kernel's names and numbers: change them to suit yours. (Only functions at the top level, so
// that loading the file shows no value in the window.)
function kernel()
{
    return {
        taskTable: "tasks",
        queues: [{name: "Ready", head: "readyQueue"}, {name: "Waiting", head: "waitQueue"}],
        stateNames: ["Ready", "Running", "Waiting", "Suspended"],
        endOfQueue: 0xFFFF,
        // A queue longer than this is taken as a broken link.
        maxTasks: 64
    };
}

function stateText(k, state)
{
    return state < k.stateNames.length ? k.stateNames[state] : "state " + state;
}

function hex(value)
{
    var text = value.toString(16).toUpperCase();
    while (text.length < 4)
        text = "0" + text;
    return "0x" + text;
}

function listQueue(k, queue)
{
    var index = Debug.evaluate(queue.head);
    if (index == undefined)
        return;
    Threads.newqueue(queue.name);
    for (var count = 0; index != k.endOfQueue && count < k.maxTasks; ++count) {
        var task = Debug.evaluate(k.taskTable + "[" + index + "]");
        if (task == undefined)
            break;
        Threads.add(hex(task.id), task.prio, stateText(k, task.state), task.regs);
        index = task.next;
    }
}

function update()
{
    var k = kernel();
    Threads.clear();
    for (var i = 0; i < k.queues.length; ++i)
        listQueue(k, k.queues[i]);
}
