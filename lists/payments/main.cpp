/*
 * Starts the payments window with no thousands separator.
 */
#include "lists/payments/tmainform.h"
#include "lists/registers/program.h"

int main(int argc, char *argv[])
{
    return registers::run<payments::TMainForm>(argc, argv, {.thousandsSeparator = false});
}
