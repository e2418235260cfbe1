print(!0, !"", !null, !undefined, !1, !"x", !{})
