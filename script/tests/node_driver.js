// Runs each script named on the command line in a fresh context with a print function and
// writes, per script, a "### <file>" line, what print was given (one line per call, arguments
// joined by blanks) and the completion value.
'use strict';
const vm = require('vm');
const fs = require('fs');
for (const file of process.argv.slice(2)) {
    const out = [];
    const sandbox = { print: (...args) => { out.push(args.map(String).join(' ')); } };
    try {
        const value = vm.runInNewContext(fs.readFileSync(file, 'utf8'), sandbox, { filename: file, timeout: 20000 });
        out.push(String(value));
    } catch (e) {
        out.push('uncaught ' + String(e));
    }
    process.stdout.write('### ' + file + '\n' + out.join('\n') + '\n');
}
