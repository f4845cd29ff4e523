/*
 * Runs the warehouse receipt window through document::run with the command-line arguments.
 */
#include "documents/document/program.h"
#include "documents/receipt/tmainform.h"

int main(int argc, char *argv[])
{
    return document::run<receipt::TMainForm>(argc, argv);
}
