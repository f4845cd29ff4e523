/*
 * Runs the list editor window through registers::run, passing no options.
 */
#include "lists/listdesk/tmainform.h"
#include "lists/registers/program.h"

int main(int argc, char *argv[])
{
    return registers::run<listdesk::TMainForm>(argc, argv);
}
