print(!!NaN, !!0, !!-0, !!"", !!"0", !!{}, !![], !!new Boolean(false))
