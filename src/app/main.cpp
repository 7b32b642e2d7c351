#include "app.h"

#include <QStringList>

int main(int argc, char **argv)
{
    App app(argc, argv);
    // QApplication has taken its own options out of argv; what is left are
    // the files to open.
    QStringList paths;
    for (int i = 1; i < argc; ++i)
        paths << QString::fromLocal8Bit(argv[i]);
    return app.run(paths);
}
