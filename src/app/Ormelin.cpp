// Entry point. A plain window until the main window exists.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    QWidget W;
    W.setWindowTitle("Ormelo");
    W.show();
    return App.exec();
}
