print(function () {}, print)
