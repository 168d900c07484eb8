/*
 * Maps a number to one of the nine value fields by reference, so callers can loop over them. A
 * number outside 1 to 8 reaches f_value9.
 */
#include "src/uieff/EffPlayInfo.hpp"

float& EffPlayInfo::Value(int n)
{
    switch (n) {
        case 1:
            return f_value1;
        case 2:
            return f_value2;
        case 3:
            return f_value3;
        case 4:
            return f_value4;
        case 5:
            return f_value5;
        case 6:
            return f_value6;
        case 7:
            return f_value7;
        case 8:
            return f_value8;
        default:
            return f_value9;
    }
}
