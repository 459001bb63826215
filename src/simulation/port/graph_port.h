#pragma once
// What the model tells the train-graph windows: the time lines and the pencil overlay, the day's
// sheet at midnight, the speed graph's bands and points, and the executed-movement graph. The
// simulation never waits on them.
#include <cstdint>
#include <string>

namespace vorn {

struct TRec_Poezd;

// The graphs' picture files beside the data: the snapshot saves, keeps or deletes them with itself.
inline constexpr const char* kGidFile = "GID.bmp";
inline constexpr const char* kPgdFile = "PGD.bmp";
inline constexpr const char* kGdpFile = "GDP.bmp";
inline constexpr const char* kSpeedFile = "Speed.bmp";

class GraphPort {
public:
    virtual ~GraphPort() = default;
    // The time lines of the two graph windows, at sheet x (every ten simulated seconds).
    virtual void timeLines(int /*x*/) {}
    // A strip of the pencil overlay is cleared (every five simulated minutes, `TForm_GID.ClearPGD`).
    virtual void ClearPGD() {}
    // 00:00:00: the executed-movement graph is archived (when the settings ask and saving is on) and
    // its sheet redrawn for hours 0 to 21; 03:00:00: the rest is redrawn.
    virtual void midnight() {}
    virtual void threeOClock() {}
    // `Sdvig_Graf_Skor`, in every model step.
    virtual void Sdvig_Graf_Skor() {}
    // The speed graph of the train in band `band` (0-based rank on the line): the text colours in
    // every model step, and at tenth 0 its status line.
    virtual void speedBandColours(const TRec_Poezd&, int /*band*/) {}
    virtual void speedBandStatus(const TRec_Poezd&, int /*band*/) {}
    // A band at the bottom for a train just placed; the band of a train that leaves the line.
    virtual void addSpeedBand(const TRec_Poezd&) {}
    virtual void removeSpeedBand(int /*band*/) {}
    // The governing limit, the speed and the look-ahead at the present column.
    virtual void speedBandPoints(const TRec_Poezd&, int /*band*/, int64_t /*lookAhead*/, int /*signal*/) {}
    // The executed-movement picture written to `path` ("GID.bmp") with every disk save of the
    // snapshot, atomically.
    virtual void writeGidPicture(const std::string& /*path*/) {}
    // `Ris_Nit_GID`: the train on the executed-movement graph.
    virtual void Ris_Nit_GID(TRec_Poezd&, int /*put*/, int /*stanz*/, int /*signal*/) {}
};

}  // namespace vorn
