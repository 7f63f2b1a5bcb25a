/*
 * Packs rectangles into a power-of-two sheet by trying candidate sheets in order of growing area
 * until one attempt places everything. pack discards sheets that cannot work, then runs packInto
 * for each pairing of an order and a placement rule. Each attempt has its own MaxRects bin: score
 * finds a spot, and place must then record it before the next rectangle is scored, since only
 * place updates the free list. A failed attempt is dropped whole.
 */
#include "Packer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <tuple>

namespace assetgen {

namespace {

// Covers x up to but not including x + w, and likewise for y, so boxes that share only an edge do
// not overlap.
struct Box {
    int x, y, w, h;
};

bool contains(const Box& a, const Box& b)
{
    return b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h;
}

using Score = std::pair<long long, long long>;

// Tracks unused space as maximal free rectangles that may overlap one another. A box fits the bin
// if it fits inside one entry, so place has to cut every entry the box overlaps, not just the
// chosen one.
class MaxRects {
public:
    MaxRects(int w, int h) : width_(w), height_(h) { free_.push_back({0, 0, w, h}); }

    enum class Rule { BestShortSide, BestArea, BottomLeft, ContactPoint };

    // Lower score is better. False if the rectangle fits nowhere.
    bool score(int w, int h, Rule rule, Box& where, Score& best) const
    {
        bool found = false;
        for (const Box& f : free_) {
            if (w > f.w || h > f.h)
                continue;
            const long long dw = f.w - w, dh = f.h - h;
            Score s;
            // The second number breaks ties in the first. A 4 x 3 box in a free 10 x 5 spot has dw
            // 6 and dh 2, so BestShortSide gives {2, 6} and BestArea gives {50 - 12, 2} = {38, 2}.
            // ContactPoint is negated because more contact is better while lower scores win.
            switch (rule) {
            case Rule::BestShortSide: s = {std::min(dw, dh), std::max(dw, dh)}; break;
            case Rule::BestArea: s = {1LL * f.w * f.h - 1LL * w * h, std::min(dw, dh)}; break;
            case Rule::BottomLeft: s = {f.y + h, f.x}; break;
            case Rule::ContactPoint: s = {-contact(f.x, f.y, w, h), f.y}; break;
            }
            // Ties go to the top-left-most spot so results do not depend on list order.
            if (!found || s < best || (s == best && std::tie(f.y, f.x) < std::tie(where.y, where.x))) {
                best = s;
                where = {f.x, f.y, w, h};
                found = true;
            }
        }
        return found;
    }

    void place(const Box& used)
    {
        used_.push_back(used);
        std::vector<Box> next;
        next.reserve(free_.size() + 4);
        for (const Box& f : free_) {
            if (used.x >= f.x + f.w || used.x + used.w <= f.x || used.y >= f.y + f.h || used.y + used.h <= f.y) {
                next.push_back(f);
                continue;
            }
            // Each strip keeps the full height or width of f, so the pieces overlap. Placing 4 x 3
            // at the top left of a free 10 x 10 leaves {4, 0, 6, 10} on the right and {0, 3, 10,
            // 7} below, which share a 6 x 7 area. A box that covers f completely leaves nothing.
            if (used.x > f.x)
                next.push_back({f.x, f.y, used.x - f.x, f.h});
            if (used.x + used.w < f.x + f.w)
                next.push_back({used.x + used.w, f.y, f.x + f.w - (used.x + used.w), f.h});
            if (used.y > f.y)
                next.push_back({f.x, f.y, f.w, used.y - f.y});
            if (used.y + used.h < f.y + f.h)
                next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - (used.y + used.h)});
        }
        // Drop free rectangles wholly inside others (keep the first of equal ones).
        free_.clear();
        for (std::size_t i = 0; i < next.size(); ++i) {
            bool redundant = false;
            for (std::size_t j = 0; j < next.size() && !redundant; ++j) {
                if (i == j || !contains(next[j], next[i]))
                    continue;
                // Equal boxes contain each other, so the index test drops only the later one.
                // Without it both would go and their space would be lost.
                redundant = !contains(next[i], next[j]) || j < i;
            }
            if (!redundant)
                free_.push_back(next[i]);
        }
    }

private:
    // Length of the rectangle's border that touches the bin's edges or placed rectangles.
    long long contact(int x, int y, int w, int h) const
    {
        auto overlap = [](int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); };
        long long c = 0;
        if (x == 0 || x + w == width_)
            c += h;
        if (y == 0 || y + h == height_)
            c += w;
        for (const Box& u : used_) {
            if (u.x == x + w || u.x + u.w == x)
                c += overlap(u.y, u.y + u.h, y, y + h);
            if (u.y == y + h || u.y + u.h == y)
                c += overlap(u.x, u.x + u.w, x, x + w);
        }
        return c;
    }

    int width_, height_;
    std::vector<Box> free_;
    std::vector<Box> used_;
};

// Places every rectangle in a W x H sheet by `rule`. With no `order`, each step takes the rectangle
// and spot that fit best overall; otherwise the rectangles go in that order.
std::optional<std::vector<Placement>> packInto(const std::vector<PackSize>& sizes, int W, int H, int pad,
                                               bool rotate, MaxRects::Rule rule,
                                               const std::vector<std::size_t>* order)
{
    // Each rectangle carries its padding on the right and bottom, so the bin grows by one padding
    // to let the last one hang over the sheet edge. With pad 2, two 31-wide frames take 33 + 33 =
    // 66, which fits a 64-wide sheet.
    MaxRects bin(W + pad, H + pad);
    std::vector<Placement> places(sizes.size());
    std::vector<bool> done(sizes.size(), false);
    for (std::size_t n = 0; n < sizes.size(); ++n) {
        bool found = false;
        Score best{LLONG_MAX, LLONG_MAX};
        Box bestBox{};
        std::size_t bestIndex = 0;
        bool bestRotated = false;
        for (std::size_t k = order ? n : 0; k < (order ? n + 1 : sizes.size()); ++k) {
            const std::size_t i = order ? (*order)[k] : k;
            if (done[i])
                continue;
            for (int r = 0; r < (rotate ? 2 : 1); ++r) {
                const int w = (r ? sizes[i].h : sizes[i].w) + pad;
                const int h = (r ? sizes[i].w : sizes[i].h) + pad;
                Box where{};
                Score s;
                if (!bin.score(w, h, rule, where, s))
                    continue;
                // Strictly lower only, so on a tie the earlier index wins and the unrotated form
                // beats the turned one.
                if (!found || s < best) {
                    found = true;
                    best = s;
                    bestBox = where;
                    bestIndex = i;
                    bestRotated = r == 1;
                }
            }
        }
        if (!found)
            return std::nullopt;
        bin.place(bestBox);
        done[bestIndex] = true;
        places[bestIndex] = {bestBox.x, bestBox.y, bestRotated};
    }
    return places;
}

}  // namespace

// A rectangle with a zero or negative side makes the whole call fail. An empty list gives a 1 x 1
// sheet with no placements, as long as both limits are at least 1.
std::optional<PackResult> pack(const std::vector<PackSize>& sizes, const PackOptions& options)
{
    const int pad = options.padding;
    long long area = 0;
    int maxW = 1, maxH = 1, maxSide = 1, minSide = 1;
    for (const PackSize& s : sizes) {
        if (s.w <= 0 || s.h <= 0)
            return std::nullopt;
        area += static_cast<long long>(s.w + pad) * (s.h + pad);
        maxW = std::max(maxW, s.w);
        maxH = std::max(maxH, s.h);
        maxSide = std::max(maxSide, std::max(s.w, s.h));
        // The largest of the short sides. For 100 x 20 and 30 x 60, maxSide is 100 and minSide is
        // 30, so a 128 x 32 sheet passes the rotated test, while the unrotated one needs a height
        // of 60.
        minSide = std::max(minSide, std::min(s.w, s.h));
    }

    std::vector<std::pair<int, int>> candidates;
    for (int w = 1; w <= options.maxWidth; w *= 2)
        for (int h = 1; h <= options.maxHeight; h *= 2)
            candidates.push_back({w, h});
    // No two candidates compare equal, so the order is fixed. Among sheets of area 8192, 128 x 64
    // comes before 64 x 128, and both come before 256 x 32.
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        const long long aa = 1LL * a.first * a.second, ba = 1LL * b.first * b.second;
        if (aa != ba)
            return aa < ba;
        const int da = std::abs(a.first - a.second), db = std::abs(b.first - b.second);
        if (da != db)
            return da < db;
        return a.first > b.first;
    });

    // Offline orders, biggest first; ties by input position keep the result deterministic.
    auto sortedBy = [&](auto key) {
        std::vector<std::size_t> order(sizes.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(sizes[a]) > key(sizes[b]); });
        return order;
    };
    const auto byHeight = sortedBy([](const PackSize& s) { return 1LL * s.h * 65536 + s.w; });
    const auto byWidth = sortedBy([](const PackSize& s) { return 1LL * s.w * 65536 + s.h; });
    const auto byArea = sortedBy([](const PackSize& s) { return 1LL * s.w * s.h; });
    const std::vector<const std::vector<std::size_t>*> orders = {nullptr, &byHeight, &byWidth, &byArea};

    for (int pass = 0; pass < (options.allowRotation ? 2 : 1); ++pass) {
        const bool rotate = pass == 1;
        for (const auto& [w, h] : candidates) {
            // The summed padded area is a lower bound, so this skips sheets before the costly
            // attempts.
            if (1LL * (w + pad) * (h + pad) < area)
                continue;
            if (!rotate && (w < maxW || h < maxH))
                continue;
            if (rotate && (std::max(w, h) < maxSide || std::min(w, h) < minSide))
                continue;
            // No one rule or order always packs tightest; a sheet fits if any of them fills it.
            for (const std::vector<std::size_t>* order : orders)
                for (auto rule : {MaxRects::Rule::BestShortSide, MaxRects::Rule::BestArea, MaxRects::Rule::BottomLeft,
                                  MaxRects::Rule::ContactPoint})
                    if (auto places = packInto(sizes, w, h, pad, rotate, rule, order))
                        return PackResult{w, h, std::move(*places)};
        }
    }
    return std::nullopt;
}

}  // namespace assetgen
