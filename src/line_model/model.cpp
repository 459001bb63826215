/*
 * Keeps the pool and order of train records and answers look-ups over the model's lists. Train
 * records lie in fixed blocks: the list holds pointers in its own order, and freed places wait on
 * a stack for the next new train, so reordering never moves a record. Failures take two ways: a
 * bad index throws DataError, while a section or train number that is not found pauses the run,
 * shows a box and returns 0 or -1.
 */
#include "line_model/model.h"

#include "line_model/line_state.h"
#include "platform/message_box.h"

// Under AddressSanitizer a place of no train is poisoned, so that a reference kept past a train's
// removal is reported as it was when each record was its own allocation.
#if defined(__SANITIZE_ADDRESS__)
#define VORN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Tested in an #if of its own, since a preprocessor without __has_feature cannot parse the call
// even behind a defined() check.
#define VORN_ASAN 1
#endif
#endif
#ifdef VORN_ASAN
#include <sanitizer/asan_interface.h>
#define VORN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VORN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VORN_POISON(p, n) ((void)(p), (void)(n))
#define VORN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace vorn {
namespace {

[[noreturn]] void listIndexError(const char* name, int i)
{
    throw DataError("Индекс списка " + std::string(name) + " вне границ (" + std::to_string(i) + ")");
}

const TRec_Data_Str* findDataStr(const Model& m, int sekz)
{
    for (const TRec_Data_Str& r : m.Mas_Data_Str)
        if (r.sekz == sekz) return &r;
    return nullptr;
}

// Only reports and returns, so the caller still has to give a value of its own; the pause comes
// first because the box waits for the user.
void notSwitchSection(LineState& w, const char* routine, int sekz)
{
    pauseForError(w);
    platform::showErrorBox(std::string("п/п ") + routine + " - секция " + hex4(static_cast<unsigned>(sekz), 'H') +
                               " не относится к стрелке",
                           "Ошибка!");
}

}  // namespace

void TPoezd::indexError(int i) { listIndexError("Poezd", i); }

TRec_Poezd& TPoezd::add()
{
    if (freePlaces_.empty()) {
        blocks_.push_back(std::make_unique<RecordBlock>());
        RecordBlock& b = *blocks_.back();
        // Pushed from the last place to the first, so that back() hands out place 0 first and
        // trains added in a row lie at rising addresses.
        for (size_t k = kBlockRecords; k-- > 0;) freePlaces_.push_back(&b[k].record);
        VORN_POISON(&b, sizeof b);
    }
    TRec_Poezd* p = freePlaces_.back();
    items_.push_back(p);  // first, so that a list that cannot grow takes no place
    freePlaces_.pop_back();
    VORN_UNPOISON(p, sizeof(Place));
    *p = TRec_Poezd{};
    // Counted up before use, so the first train gets 1 and 0 stays free to mean no train.
    p->ident = ++lastIdent_;
    return *p;
}

// Every record's memory goes here, so pointers kept in approach queues dangle until those are
// emptied too. lastIdent_ is kept, so an identity taken before the call does not match a later
// train.
void TPoezd::clear()
{
    items_.clear();
    blocks_.clear();
    freePlaces_.clear();
}

TRec_Poezd* TPoezd::findIdent(uint32_t ident) const
{
    for (TRec_Poezd* p : items_)
        if (ident != 0 && p->ident == ident) return p;
    return nullptr;
}

int TPoezd::indexOf(const TRec_Poezd* p) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)] == p) return i;
    return -1;
}

void TPoezd::remove(int i)
{
    if (i < 0 || i >= Count()) listIndexError("Poezd", i);
    TRec_Poezd* p = items_[static_cast<size_t>(i)];
    // Reserving is the step that can run out of memory, so it precedes any change: with two blocks
    // it makes room for 64 places, and the push_back below cannot fail halfway through a removal.
    freePlaces_.reserve(blocks_.size() * kBlockRecords);  // never grows beyond the places
    items_.erase(items_.begin() + i);
    *p = TRec_Poezd{};  // a reference kept by mistake reads a record of no train
    VORN_POISON(p, sizeof(Place));
    freePlaces_.push_back(p);
}

// Only the pointer moves, so references stay valid, but trains behind i drop one index: moving 1
// in A B C gives A C B.
void TPoezd::moveToEnd(int i)
{
    if (i < 0 || i >= Count()) listIndexError("Poezd", i);
    TRec_Poezd* p = items_[static_cast<size_t>(i)];
    items_.erase(items_.begin() + i);
    items_.push_back(p);
}

int TPoezd::Kol_Poezd() const
{
    int n = 0;
    for (const TRec_Poezd* p : items_)
        if (p->vid_dvij != 0) ++n;
    return n;
}

int TPoezd::Find_index_sekz(int sekz) const
{
    for (int i = 0; i < Count(); ++i) {
        const TRec_Poezd& p = *items_[static_cast<size_t>(i)];
        // Waiting trains are in the same list and are passed over by vid_dvij 0, whatever section
        // their record holds.
        if (p.vid_dvij != 0 && p.sekz_gol == sekz) return i;
    }
    return -1;
}

int TPoezd::findNom(int nom) const
{
    for (int i = 0; i < Count(); ++i) {
        const TRec_Poezd& p = *items_[static_cast<size_t>(i)];
        if (p.vid_dvij != 0 && p.nom == nom) return i;
    }
    return -1;
}

TRec_Poezd& TOchered_Form::GetItem(int i) const
{
    if (i < 0 || i >= Count()) listIndexError("Ochered", i);
    return *items[static_cast<size_t>(i)];
}

uint8_t Model::gorlPut(int g) const
{
    // Groups 0 to 15 pass; the sign is tested before the cast, which would turn -1 into a huge
    // index.
    if (g < 0 || g >= static_cast<int>(kGorlPut)) listIndexError("Gorl_Put", g);
    return Gorl_Put[static_cast<size_t>(g)];
}

void pauseForError(LineState& w) { w.pauseForError(); }

void LineState::reportDataError(const std::string& text, const std::string& caption)
{
    // A virtual call, so a derived state stops its own run before the box opens.
    pauseForError();
    platform::showErrorBox(text, caption);
}

int VichNomStr(LineState& w, int sekz)
{
    if (const TRec_Data_Str* r = findDataStr(w.model, sekz)) return r->strel;
    notSwitchSection(w, "Strel.VichNomStr", sekz);
    return 0;
}

int VichNomStanz(LineState& w, int sekz)
{
    if (const TRec_Data_Str* r = findDataStr(w.model, sekz)) return r->stanz;
    notSwitchSection(w, "Strel.VichNomStanz", sekz);
    return 0;
}

bool Find_Zadan(const Model& m, int stanz, int napr, int put)
{
    // Both directions must equal napr: a task at a direction-1 throat for a direction-0 train does
    // not count. Track 0 marks a throat without a task, so put should be a real code.
    for (const TRec_Zadan_DSP& z : m.Zadan_DSP.items())
        if (z.stanz == stanz && z.napr_gorl == napr && z.put == put && z.napr_poezd == napr) return true;
    return false;
}

int Find_index_nom_poezd(LineState& w, int nom)
{
    const int i = w.model.Poezd.findNom(nom);
    if (i >= 0) return i;
    pauseForError(w);
    platform::showStandardError("п/п Poezd.Find_index_nom_poezd - не найден номер поезда " + std::to_string(nom));
    return -1;
}

}  // namespace vorn
