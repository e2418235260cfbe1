try { undefined.x; } catch (e) { print(e.name, e.message); }
try { var q = 1; q(); } catch (e) { print(e.name, e.message); }
try { new Math.abs(1); } catch (e) { print(e.name, e.message); }
