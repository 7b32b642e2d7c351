// The reading process: reads the styled text a text field is pasted for the
// program that started it, which may end it at any time (see PasteReader).
// It takes its requests on descriptor 3.

#include "pastereading.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Ends with the program that started it, however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 1;
    // It shows nothing: the offscreen platform lays text out with the same
    // fonts, and needs no display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    return PasteReading::serve(3);
}
