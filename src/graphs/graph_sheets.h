#pragma once
// The pictures of the train graphs and everything drawn on them without a window: the executed-movement
// sheet with its pencil overlay, the normative sheet and the speed graph. The simulation draws here
// whether a window shows the picture or not; the windows only show it and scroll it.
#include "graphs/canvas.h"
#include "graphs/sheet_layout.h"
#include "graphs/sixteen_colour_bmp.h"

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "line_model/model.h"
#include "simulation/port/graph_port.h"

namespace vorn {
struct World;
}  // namespace vorn

namespace vorn::graphs {

// Picture files beside the data (named with the graph port, for the snapshot).
using vorn::kGdpFile;
using vorn::kGidFile;
using vorn::kPgdFile;
using vorn::kSpeedFile;
// "GID_01.bmp" .. "GID_99.bmp".
std::string archiveFileName(int number);

constexpr int kSpeedWidth = 1016;  // the speed picture's width
constexpr int kSpeedBand = 110;

// `Cvet_Poezd`: the thread colour of a consist type.
platform::Rgb Cvet_Poezd(int tip_sost);

class GraphSheets {
public:
    explicit GraphSheets(World& w);
    GraphSheets(const GraphSheets&) = delete;
    GraphSheets& operator=(const GraphSheets&) = delete;

    World& world() const { return w_; }
    // Folder of the picture files; empty for the working folder.
    std::string dir;

    // `Masshtab_Vert`: pixels per unit of a band's spacing word; the layout follows it.
    int32_t Masshtab_Vert = 0;
    SheetLayout layout;
    // Silver or white by header word 4.
    platform::Rgb sheetColour() const;

    QImage Image_GID, Image_PGD, Image_GDP, Image_speed;  // RGB images
    Canvas Holst_GID, Holst_PGD, Holst_GDP, Holst_Skor;
    int32_t Rejim_Ris = 0;     // region of the last blank sheet: 0 whole, 1 hours 0..21, 2 hours 21..24
    int32_t Schet_Tochek = 0;  // running point counter of the dotted threads

    // --- the executed-movement sheet and its overlay
    // The window's creation: the scale from the header, the layout, the sheet loaded from "GID.bmp" (or
    // drawn blank) and the overlay from "PGD.bmp" (or empty). A picture of another size or depth is not
    // taken: the sheet is drawn blank and every train's graph state starts again.
    void createExecutedSheet();
    // `TForm_GID.RisPustGIDiGDP`: mode 0 the whole executed-movement sheet, 1 its hours 0..21, 2 its
    // hours 21..24 (on `Image_GID`), 4 the normative sheet (on `Image_GDP`).
    void RisPustGIDiGDP(QImage& image, int mode);
    // `TForm_GID.Ris_Nit_PGD`: the dotted normative passenger threads, block 0 even, 1 odd.
    void Ris_Nit_PGD(int block);
    void Punktir_PGD(int x, int y, Canvas& canvas);
    // `TForm_GID.Prilip`: a pencil point snapped to a train's last point or a row line.
    QPoint Prilip(int x, int y) const;
    // `TForm_GID.ClearPGD`: the overlay strip two hours behind the time line is wiped; gives the
    // area wiped (empty when the overlay is known to be white there already).
    QRect ClearPGD();

    // --- recording, called by the movement
    void Ris_Nit_GID(TRec_Poezd& p, int put, int stanz, int signal);
    // The day roll-over at 00:00:00 (archive and hours 0..21) and 03:00:00 (hours 21..24).
    void midnight();
    void threeOClock();

    // --- the normative sheet
    // Loaded from "GDP.bmp", or drawn: blank sheet and the four timetable blocks. True when it was drawn.
    bool createNormativeSheet();
    // `TForm_GDP.Ris_Nit_GDP`: 0 passenger even, 1 passenger odd, 2 freight even, other freight odd.
    void Ris_Nit_GDP(int block);

    // --- the speed graph
    // The picture for the trains on the line, from "Speed.bmp" when it fits them, else blank.
    void createSpeedSheet();
    void Sdvig_Graf_Skor();
    void addSpeedBand();
    void removeSpeedBand(int band);
    void plotSpeed(const TRec_Poezd& p, int band, int64_t limit, int signal);
    void speedTextColour(const TRec_Poezd& p);
    // The status line above the train's band. Rewritten every second but seen only when the picture
    // is shown or written, it is kept and written onto the picture by `flushSpeedStatusLines`, which
    // its writing and the window's repaint call first, and every change of the picture's layout for
    // the bands whose rows it changes (from `fromBand` on; a line's rows lie inside its band).
    void speedStatusLine(const TRec_Poezd& p, int band);
    void flushSpeedStatusLines(int fromBand = 0);
    // Trains on the line.
    int speedBands() const;

    // --- files, each written atomically in 16 colours (the overlay in two)
    // The executed-movement sheet converts only what changed since its last write.
    bool writeExecutedSheet(const std::string& path);
    bool writeOverlay(const std::string& path) const;
    bool writeNormativeSheet(const std::string& path) const;
    bool writeSpeedSheet(const std::string& path);
    // The pictures the shut-down keeps: the sheet, the speed graph when trains exist, the normative
    // sheet when its file does not exist yet, the overlay.
    bool writeShutDownPictures();

    // Called after a picture changed (the windows repaint), with the rectangle touched; the whole
    // picture for an empty one.
    std::function<void()> executedChanged;
    std::function<void()> speedChanged;
    // Called when the speed picture changed height.
    std::function<void()> speedResized;

private:
    std::string path(const char* name) const;
    void blankSpeedSheet();
    void writeStatusLine(const TRec_Poezd& p, int band);
    void speedGrid(int band, int fromX, int toX, int verticalFrom, int verticalCount);
    void speedTimeLabels(int from, int to, Canvas& c);
    // Recording pieces.
    void Ris_Opozd(const TRec_Poezd& p, int s, QPoint at);
    void LineTo_Nit(int x, int y, int tip);
    void crossing(TRec_Poezd& p, int s, int x, bool passedThrough);
    void stopEntry(TRec_Poezd& p, int s, QPoint at);
    void standingLine(TRec_Poezd& p, const std::string& label, int x);
    void archiveSheet();
    void resetTrainGraphState();

    World& w_;
    std::map<int, TRec_Poezd> statusLines_;  // band -> the train as its last status line showed it
    SixteenColourBmp executedFile_;          // "GID.bmp" as last written
    bool overlayBlank_ = false;  // the overlay was all white when read and made
};

// `Nadpis_Vdol_Linii`: text turned along the segment (x1, y1) → (x2, y2), in the canvas's font colour
// and brush, 19 px off the line (a second line 34 px off); the pen position is kept.
void Nadpis_Vdol_Linii(Canvas& canvas, int x2, int y2, int x1, int y1, const std::string& text);

// A picture file accepted only at its expected size and bits per pixel.
bool loadPicture(const std::string& path, int width, int height, int bitsPerPixel, QImage& out);

}  // namespace vorn::graphs
