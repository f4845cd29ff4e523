/*
 * Starts the sales program with the invoice window class.
 */
#include "documents/document/program.h"
#include "documents/sales/tmainform.h"

// The program's exit code comes from document::run.
int main(int argc, char *argv[])
{
    return document::run<sales::TMainForm>(argc, argv);
}
