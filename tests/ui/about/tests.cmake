# Tests of this area: diravizi_test(<name> <source> [GUI])
