/*
 * Starts the sales correction program with its main window, salesfix::TMainForm.
 */
#include "documents/document/program.h"
#include "documents/salesfix/tmainform.h"

int main(int argc, char *argv[])
{
    return document::run<salesfix::TMainForm>(argc, argv);
}
