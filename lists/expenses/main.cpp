/*
 * Runs the expenses journal window through registers::run, with the thousandsSeparator option off.
 */
#include "lists/expenses/tmainform.h"
#include "lists/registers/program.h"

int main(int argc, char *argv[])
{
    return registers::run<expenses::TMainForm>(argc, argv, {.thousandsSeparator = false});
}
