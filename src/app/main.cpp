// corvina: the desktop program.
#include <QApplication>
#include <QMainWindow>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Corvina %s\n", CORVINA_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    return app.exec();
}
