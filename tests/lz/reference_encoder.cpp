/*
 * Encodes bytes into a reference stream for the LZ tests. The longest earlier match of up to F
 * bytes is searched in a sliding window of N bytes, using one binary search tree per first byte.
 * Run reads input through Next and emits each step as a literal or a position/length pair, grouped
 * under flag bytes. After each step it slides the window: Delete drops the oldest position and
 * Insert adds the newest. Insert can Splay the new node toward its tree's root after a deep
 * search, and the number of those splays is returned with the stream.
 */
#include "tests/lz/reference_encoder.h"

#include <vector>

namespace lz_reference {
namespace {

// N is the window size and F the longest match. NIL = N marks an empty link: positions are 0..N-1,
// and the roots N+1..N+256 stand one for each byte value.
constexpr int N = 4096;
constexpr int F = 18;
constexpr int NIL = N;

class Encoder {
 public:
  Encoder(const std::vector<std::uint8_t>& input, bool splay) : input_(input), splay_(splay) {}

  ReferenceResult Run() {
    // Every position starts with dad_ NIL, meaning it is in no tree, and every root starts empty.
    for (int i = 0; i <= N; ++i)
      dad_[i] = NIL;
    for (int i = N + 1; i <= N + 256; ++i)
      rson_[i] = NIL;
    // Output comes in groups of one flag byte and up to eight items. Bit k of the flag is set when
    // item k is a literal byte and clear when it is a two-byte match.
    std::vector<std::uint8_t> code{0};
    int mask = 1;
    int s = 0;
    // The first bytes go to the window's last F slots. The earlier slots stay zero, so the start
    // of the input can match zero bytes.
    int r = N - F;
    int len = 0;
    int c;
    while (len < F && (c = Next()) >= 0)
      text_[r + len++] = static_cast<std::uint8_t>(c);
    // Empty input gives an empty stream and no splays.
    if (len == 0) return {out_, splays_};
    // Inserts the F positions before r, all starting in the zero fill, then r itself, whose search
    // leaves the first item's match.
    for (int i = 1; i <= F; ++i)
      Insert(r - i);
    Insert(r);
    do {
      // Near the end of input a match may run past the bytes left, so it is clamped to len.
      if (matchLength_ > len) matchLength_ = len;
      // The length field holds length - 3, so 3 is the shortest match it can code; shorter ones go
      // out as one literal and advance one byte.
      if (matchLength_ <= 2) {
        matchLength_ = 1;
        code[0] |= static_cast<std::uint8_t>(mask);
        code.push_back(text_[r]);
      } else {
        // Position 0x9AB with length 5 gives 0xAB, then 0x92: the high 4 bits of the position
        // above length - 3.
        code.push_back(static_cast<std::uint8_t>(matchPosition_));
        code.push_back(
            static_cast<std::uint8_t>(((matchPosition_ >> 8) << 4) | (matchLength_ - 3)));
      }
      // After eight items the mask shifts out to 0, and the full group is flushed.
      mask = (mask << 1) & 0xFF;
      if (mask == 0) {
        out_.insert(out_.end(), code.begin(), code.end());
        code.assign(1, 0);
        mask = 1;
      }
      const int last = matchLength_;
      int i = 0;
      // For each byte the item covered, the oldest window byte at s is replaced by a new one and
      // the new string start r is inserted.
      while (i < last && (c = Next()) >= 0) {
        Delete(s);
        text_[s] = static_cast<std::uint8_t>(c);
        // The first F-1 bytes are mirrored past N, so comparisons at r + i near the end of the
        // window need no wrap.
        if (s < F - 1) text_[s + N] = static_cast<std::uint8_t>(c);
        s = (s + 1) % N;
        r = (r + 1) % N;
        Insert(r);
        ++i;
      }
      // Once input ends, the window keeps sliding without new bytes. len counts the bytes still to
      // code, and nothing is inserted once it reaches 0.
      while (i < last) {
        ++i;
        Delete(s);
        s = (s + 1) % N;
        r = (r + 1) % N;
        --len;
        if (len != 0) Insert(r);
      }
    } while (len > 0);
    // Flushes the last group. When the items filled the previous group exactly, this adds a lone
    // zero flag byte.
    out_.insert(out_.end(), code.begin(), code.end());
    return {out_, splays_};
  }

 private:
  // Returns -1 at the end of the input, otherwise the next byte as 0..255.
  int Next() { return pos_ < input_.size() ? input_[pos_++] : -1; }

  // Adds the string starting at r to the tree for its first byte, walking down by comparing the
  // next F-1 bytes. On the way it keeps the longest match in matchPosition_ and matchLength_.
  void Insert(int r) {
    int cmp = 1;
    // cmp = 1 makes the first step take the root's right link, the only link a root uses.
    int p = N + 1 + text_[r];
    rson_[r] = lson_[r] = NIL;
    matchLength_ = 0;
    int visits = 0;
    for (;;) {
      ++visits;
      if (cmp >= 0) {
        if (rson_[p] != NIL) {
          p = rson_[p];
        } else {
          rson_[p] = r;
          dad_[r] = p;
          break;
        }
      } else {
        if (lson_[p] != NIL) {
          p = lson_[p];
        } else {
          lson_[p] = r;
          dad_[r] = p;
          break;
        }
      }
      // Comparison starts at the second byte, since the choice of tree already matched the first.
      int i = 1;
      for (; i < F; ++i) {
        cmp = text_[r + i] - text_[p + i];
        if (cmp != 0) break;
      }
      // Only a strictly longer match replaces the current one, so among equal lengths the first
      // node met wins. That order is what splaying can change.
      if (i > matchLength_) {
        matchPosition_ = p;
        matchLength_ = i;
        // On a full F-byte match, r takes p's place and p is unlinked, so later searches find the
        // newer position.
        if (i >= F) {
          dad_[r] = dad_[p];
          lson_[r] = lson_[p];
          rson_[r] = rson_[p];
          dad_[lson_[p]] = r;
          dad_[rson_[p]] = r;
          if (rson_[dad_[p]] == p) {
            rson_[dad_[p]] = r;
          } else {
            lson_[dad_[p]] = r;
          }
          dad_[p] = NIL;
          break;
        }
      }
    }
    // With splaying on, a search that visited 30 or more nodes splays r upward. The rotations keep
    // the order and change only depths.
    if (splay_ && visits >= 30) {
      ++splays_;
      Splay(r);
    }
  }

  // Unlinks position p from its tree. A p whose dad_ is NIL is in no tree and is skipped.
  void Delete(int p) {
    if (dad_[p] == NIL) return;
    int q;
    if (rson_[p] == NIL) {
      q = lson_[p];
    } else if (lson_[p] == NIL) {
      q = rson_[p];
    } else {
      // With two children, p is replaced by q, the rightmost node of its left subtree.
      q = lson_[p];
      if (rson_[q] != NIL) {
        do {
          q = rson_[q];
        } while (rson_[q] != NIL);
        // q is lifted out, and its left subtree takes its place under q's parent.
        rson_[dad_[q]] = lson_[q];
        dad_[lson_[q]] = dad_[q];
        lson_[q] = lson_[p];
        dad_[lson_[p]] = q;
      }
      rson_[q] = rson_[p];
      dad_[rson_[p]] = q;
    }
    // q takes p's old place. If p hung from a root, it was that root's rson_.
    dad_[q] = dad_[p];
    if (rson_[dad_[p]] == p) {
      rson_[dad_[p]] = q;
    } else {
      lson_[dad_[p]] = q;
    }
    dad_[p] = NIL;
  }

  // Rotations spelled out case by case.
  void Splay(int x) {
    // Rotates x upward until its parent is a root; dad_ values above N are roots.
    for (;;) {
      const int p = dad_[x];
      if (p > N) return;
      const int g = dad_[p];
      // p hangs from a root: one rotation makes x the root's only child.
      if (g > N) {
        if (lson_[p] == x) {
          lson_[p] = rson_[x];
          rson_[x] = p;
          dad_[lson_[p]] = p;
        } else {
          rson_[p] = lson_[x];
          lson_[x] = p;
          dad_[rson_[p]] = p;
        }
        rson_[g] = x;
        dad_[p] = x;
        dad_[x] = g;
        return;
      }
      const int gg = dad_[g];
      // x and p are both left children: g goes under p, p goes under x, and x rises two levels.
      if (lson_[p] == x && lson_[g] == p) {
        lson_[g] = rson_[p];
        dad_[lson_[g]] = g;
        lson_[p] = rson_[x];
        dad_[lson_[p]] = p;
        rson_[p] = g;
        rson_[x] = p;
        dad_[g] = p;
        dad_[p] = x;
      } else if (rson_[p] == x && rson_[g] == p) {
        rson_[g] = lson_[p];
        dad_[rson_[g]] = g;
        rson_[p] = lson_[x];
        dad_[rson_[p]] = p;
        lson_[p] = g;
        lson_[x] = p;
        dad_[g] = p;
        dad_[p] = x;
      } else if (lson_[p] == x) {  // p is g's right child
        rson_[g] = lson_[x];
        dad_[rson_[g]] = g;
        lson_[p] = rson_[x];
        dad_[lson_[p]] = p;
        lson_[x] = g;
        rson_[x] = p;
        dad_[p] = x;
        dad_[g] = x;
      } else {  // x is p's right child, p is g's left child
        lson_[g] = rson_[x];
        dad_[lson_[g]] = g;
        rson_[p] = lson_[x];
        dad_[rson_[p]] = p;
        rson_[x] = g;
        lson_[x] = p;
        dad_[p] = x;
        dad_[g] = x;
      }
      // x is reattached where g hung: a root takes it on rson_, otherwise it goes on whichever
      // side held g.
      if (gg > N) {
        rson_[gg] = x;
      } else if (lson_[gg] == g) {
        lson_[gg] = x;
      } else {
        rson_[gg] = x;
      }
      dad_[x] = gg;
    }
  }

  // Held by reference, so the input must outlive the Encoder; ReferenceEncode runs it at once.
  const std::vector<std::uint8_t>& input_;
  std::size_t pos_ = 0;
  bool splay_;
  // text_ holds the window plus F-1 mirrored bytes. lson_ and dad_ cover the positions plus slot
  // N, which absorbs writes through NIL links; rson_ covers the 256 roots too.
  std::vector<std::uint8_t> text_ = std::vector<std::uint8_t>(N + F - 1, 0);
  std::vector<int> lson_ = std::vector<int>(N + 1, 0);
  std::vector<int> rson_ = std::vector<int>(N + 257, 0);
  std::vector<int> dad_ = std::vector<int>(N + 1, 0);
  std::vector<std::uint8_t> out_;
  int matchPosition_ = 0;
  int matchLength_ = 0;
  int splays_ = 0;
};

}  // namespace

// Each call uses a fresh Encoder, so the result depends only on the input and the splay flag.
ReferenceResult ReferenceEncode(const std::vector<std::uint8_t>& input, bool splay) {
  return Encoder(input, splay).Run();
}

}  // namespace lz_reference
