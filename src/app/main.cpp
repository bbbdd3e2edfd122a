// corvina: the desktop program (interim start-up; the full one follows).
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "optimizer/ProgramU.h"
#include "ui/MainFormU.h"
#include "ui/QtHostU.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Corvina %s\n", CORVINA_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    corvina::ui::TQtHost host;
    corvina::TProgram program(host, "");
    corvina::ui::TMForm window(program, host);
    window.show();
    return app.exec();
}
