/*
 * Keeps items in a std::vector addressed by 1-based positions, with a capacity counter Cap that
 * grows and shrinks in whole steps of GrowthStep and is mirrored into the vector's reserve. The
 * protected Add, Insert and Delete are the writers the derived stores build on. The string store
 * raises ERSString when an add fails. The integer store raises ERSAddRecord on a failed add and
 * re-sorts after each add while a sort mode is set. The record store owns unique_ptr items and
 * hands each removed record to an optional callback.
 */
#pragma once
// 1-based, bounds-safe list containers. Reads out of range return false or null;
// a failed allocation turns into a false result (or the store's exception).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ErrorsU.h"
#include "StringU.h"

namespace corvina {

class ERSString : public ECorvinaError {
  public:
    ERSString() : ECorvinaError("RS - Cannot add string.") {}
};
class ERSAddRecord : public ECorvinaError {
  public:
    ERSAddRecord() : ECorvinaError("RS - Cannot add record.") {}
};
class ERSInsertRecord : public ECorvinaError {
  public:
    explicit ERSInsertRecord(int pos)
        : ECorvinaError(FormatText("RS - Cannot insert record at Pos=%d.", pos)) {}
};

template <class T> class TBaseStore {
  public:
    static constexpr int GrowthStep = 4096;

    // Reserving one growth step up front means the first 4096 adds never reallocate.
    TBaseStore() { Items.reserve(GrowthStep); }
    virtual ~TBaseStore() = default;
    TBaseStore(const TBaseStore&) = delete;
    TBaseStore& operator=(const TBaseStore&) = delete;

    int Count() const { return static_cast<int>(Items.size()); }
    bool IsEmpty() const { return Count() < 1; }
    // The capacity the growth rule keeps: grows and shrinks in whole growth steps.
    int Capacity() const { return Cap; }

    // Position 1 is Items[0]; a position of 0, a negative one or one past Count() yields nullptr.
    const T* Get(int pos) const { return InRange(pos) ? &Items[pos - 1] : nullptr; }
    T* Get(int pos) { return InRange(pos) ? &Items[pos - 1] : nullptr; }

    // Compares every pair, so the cost is quadratic in Count(); pos receives the 1-based position
    // of the earlier item of the first equal pair found, and is left untouched when there is none.
    bool HasDuplicates(int& pos) const {
        for (int i = 0; i < Count(); ++i)
            for (int j = i + 1; j < Count(); ++j)
                if (Items[i] == Items[j]) {
                    pos = i + 1;
                    return true;
                }
        return false;
    }

    // Sorts with a three-way comparison (negative, zero, positive).
    template <class Compare> void Sort(Compare compare) {
        // stable_sort keeps items that compare equal in their current order; only the sign of the
        // comparison matters.
        std::stable_sort(Items.begin(), Items.end(),
                         [&](const T& a, const T& b) { return compare(a, b) < 0; });
    }

  protected:
    bool InRange(int pos) const { return pos >= 1 && pos <= Count(); }

    bool Add(T item) {
        try {
            // Reserving a whole step before the push keeps the vector's capacity in line with Cap,
            // so crossing a step boundary reallocates once for the next 4096 items.
            if (Count() >= Cap) Grow();
            Items.push_back(std::move(item));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    bool Insert(int pos, T item) {
        // Count() + 1 is allowed and appends; any other out-of-range position is refused before
        // anything is allocated.
        if (pos < 1 || pos > Count() + 1) return false;
        try {
            if (Count() >= Cap) Grow();
            Items.insert(Items.begin() + (pos - 1), std::move(item));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    // Removes the item at pos, handing it back through `removed` when given.
    bool Delete(int pos, T* removed = nullptr) {
        if (!InRange(pos)) return false;
        if (removed) *removed = std::move(Items[pos - 1]);
        Items.erase(Items.begin() + (pos - 1));
        // Shrinks only when more than a full step is unused: with Cap 8192, deleting down to 4095
        // items gives 8192 - 4095 = 4097 > 4096, so Cap drops to 4096 and the vector is rebuilt
        // with that reserve.
        if (Cap - Count() > GrowthStep) {
            Cap -= GrowthStep;
            Items.shrink_to_fit();
            Items.reserve(Cap);
        }
        return true;
    }

    // Deleting from the end shifts no element, and each Delete still applies the shrink rule.
    void ClearItems() {
        while (Count() > 0) Delete(Count());
    }

    std::vector<T> Items;

  private:
    void Grow() {
        Items.reserve(static_cast<size_t>(Cap) + GrowthStep);
        Cap += GrowthStep;
    }
    int Cap = GrowthStep;
};

class TStringStore : public TBaseStore<std::string> {
  public:
    ~TStringStore() override { Clear(); }
    void AddString(const std::string& text) {
        // Add reports failure only by returning false, so the string store turns it into
        // ERSString.
        if (!Add(text)) throw ERSString();
    }
    bool GetString(int pos, std::string& text) const {
        const std::string* s = Get(pos);
        // On a miss the output is emptied, so the caller never keeps a stale value.
        text = s ? *s : std::string();
        return s != nullptr;
    }
    bool DeleteString(int pos) { return Delete(pos); }
    void Clear() { ClearItems(); }
};

class TIntegerStore : public TBaseStore<int32_t> {
  public:
    enum : uint8_t { smNone = 0, smAscending = 1, smDescending = 2 };

    // A failed add raises, as the string and record stores do; a value must never
    // go missing from a list of ranks unnoticed.
    void AddInteger(int32_t value) {
        if (!Add(value)) throw ERSAddRecord();
        // Sorting after each add keeps the list ordered at all times but costs a full sort per
        // value; setting smNone before a batch and restoring the mode afterwards sorts only once.
        if (SortMode != smNone) SortNow();
    }
    bool GetInteger(int pos, int32_t& value) const {
        const int32_t* p = Get(pos);
        if (!p) return false;
        value = *p;
        return true;
    }
    bool DeleteInteger(int pos) { return Delete(pos); }
    void Clear() { ClearItems(); }
    void SetSortMode(uint8_t mode) {
        SortMode = mode;
        // Switching to smNone sorts nothing and leaves the current order as it is.
        SortNow();
    }
    uint8_t GetSortMode() const { return SortMode; }
    // Contiguous read-only view for hot loops and snapshots.
    const std::vector<int32_t>& Values() const { return Items; }

  private:
    void SortNow() {
        if (SortMode == smAscending)
            std::sort(Items.begin(), Items.end());
        else if (SortMode == smDescending)
            std::sort(Items.begin(), Items.end(), std::greater<>());
    }
    uint8_t SortMode = smNone;
};

// Owns its records; an optional callback sees each record before it is released.
template <class R> class TRecordStore : public TBaseStore<std::unique_ptr<R>> {
    using Base = TBaseStore<std::unique_ptr<R>>;

  public:
    using TOnDelete = std::function<void(R&)>;
    TRecordStore() = default;
    explicit TRecordStore(TOnDelete onDelete) : OnDelete(std::move(onDelete)) {}
    // Clearing through DeleteRecord means OnDelete also runs for every record still held at
    // destruction, last position first.
    ~TRecordStore() override { Clear(); }

    bool AddRecord(std::unique_ptr<R> item) {
        // A null record is refused with false rather than an exception; only a failed add raises.
        if (!item) return false;
        if (!Base::Add(std::move(item))) throw ERSAddRecord();
        return true;
    }
    bool InsertRecord(int pos, std::unique_ptr<R> item) {
        // Any position past the end appends, so inserting at Count() + 1 or at 1000 on a short
        // list both add at the end.
        if (pos > Base::Count()) return AddRecord(std::move(item));
        if (!item || pos < 1) return false;
        if (!Base::Insert(pos, std::move(item))) throw ERSInsertRecord(pos);
        return true;
    }
    R* GetRecord(int pos) const {
        const std::unique_ptr<R>* p = Base::Get(pos);
        return p ? p->get() : nullptr;
    }
    bool DeleteRecord(int pos) {
        std::unique_ptr<R> removed;
        // Delete moves the pointer out, so the record is still alive when OnDelete sees it and is
        // freed only when removed goes out of scope.
        if (!Base::Delete(pos, &removed)) return false;
        if (OnDelete && removed) OnDelete(*removed);
        return true;
    }
    void Clear() {
        while (Base::Count() > 0) DeleteRecord(Base::Count());
    }

  private:
    TOnDelete OnDelete;
};

} // namespace corvina
