/*
 * Starts the order worksheet window with no thousands separator.
 */
#include "lists/orders/tform1.h"
#include "lists/registers/program.h"

int main(int argc, char *argv[])
{
    return registers::run<orders::TForm1>(argc, argv, {.thousandsSeparator = false});
}
