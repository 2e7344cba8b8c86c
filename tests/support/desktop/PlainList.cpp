// A plain Qt list in a plain window, for the screen reader test: what a screen reader says of it
// shows that the reader, its speech and the keys work before the program is heard.
//
//   PlainList     a window "Tavallinen lista" holding only a list of two rows, "Omena" and
//                 "Päärynä", the first current
#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    QWidget Window;
    Window.setWindowTitle("Tavallinen lista");
    auto* Layout = new QVBoxLayout(&Window);
    auto* List = new QListWidget(&Window);
    List->setAccessibleName("Hedelmät");
    List->addItems({"Omena", QString::fromUtf8("Päärynä")});
    List->setCurrentRow(0);
    Layout->addWidget(List);
    Window.resize(240, 160);
    Window.show();
    return App.exec();
}
