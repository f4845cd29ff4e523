/*
 * Runs the protocol window through document::run with the command-line arguments.
 */
#include "documents/document/program.h"
#include "documents/protocol/tmainform.h"

int main(int argc, char *argv[])
{
    return document::run<protocol::TMainForm>(argc, argv);
}
