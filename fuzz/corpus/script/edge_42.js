print("10" == 10, null == undefined, null == null, null == 0, undefined == 0, "" == 0, "1" == true)
