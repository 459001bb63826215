#pragma once
// The main window `TForm1`: its creation loads the line; the scheme, console and clock join it as
// they are built.
#include "line_model/world.h"

#include <QMainWindow>
#include <string>

namespace vorn {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(World& world, std::string workDir, QWidget* parent = nullptr);
    // False when the creation met a fatal data error (the program then ends at once).
    bool loaded() const { return world_.Flag_Oshibki_Dannyh == 0; }

private:
    World& world_;
    std::string workDir_;
};

}  // namespace vorn
