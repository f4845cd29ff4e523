/*
 * Starts the receipt correction program with its window class.
 */
#include "documents/document/program.h"
#include "documents/receiptfix/tmainform.h"

// The program's exit code comes from document::run.
int main(int argc, char *argv[])
{
    return document::run<receiptfix::TMainForm>(argc, argv);
}
