/*
 * Starts the rights editor, not maximized and without thousands separators in numbers.
 */
#include "lists/registers/program.h"
#include "lists/rights/tmainform.h"

int main(int argc, char *argv[])
{
    return registers::run<rights::TMainForm>(argc, argv, {.thousandsSeparator = false, .maximized = false});
}
