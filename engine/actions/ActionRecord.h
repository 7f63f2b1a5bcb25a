#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Action;
class Node;
class Sprite;

// The engine's own action kinds. An action of one of these kinds runs as plain records stepped by a
// switch; Custom is any other action (the game's own), run through its virtual methods.
enum class RecordKind : uint8_t {
    Custom,
    MoveBy,
    MoveTo,
    Bezier,
    ScaleTo,
    ScaleBy,
    RotateBy,
    RotateTo,
    Fade,
    Tint,
    Blink,
    Delay,
    Animate,
    Sequence,
    Spawn,
    Repeat,
    RepeatForever,
    Ease,
    Call,
    CallN,
    Show,
    Hide,
    Place,
    RemoveSelf,
};

// The running state of one action, 56 bytes. An action's record is followed by the records of the
// actions it contains, depth first, so a whole action is one contiguous run of records. Parameters
// the step does not read every frame stay in the action object (`source`), which the run keeps alive.
struct ActionRecord {
    enum Flag : uint8_t {
        kDead = 1,      // removed from its manager; skipped until the storage is swept
        kCallsOut = 2,  // this action or one inside it runs code of the game's (callbacks, its own actions)
        kDone = 4,      // an instant action that has run
        kFinished = 8,  // a child of a spawn that has reached its end
        kStarted = 16,  // a sequence whose current child has started
        kMoveTo = 32,   // of a repeat-forever that is its move as well (kForeverMove): the move is a MoveTo
    };
    struct Pair {
        float x, y;
    };
    struct Move {
        Pair delta, start, previous;
    };
    struct Bezier {
        Pair start, previous, shift;  // shift: how far the node was moved by others since the start
    };
    struct Scale {
        Pair start, end;
    };
    struct Rotate {
        float start, delta;
    };
    struct Fade {
        uint8_t from, to;
    };
    struct Tint {
        uint8_t from[3], to[3];
    };
    struct Blink {
        int32_t blinks;
        bool wasVisible;
    };
    struct Animate {
        Sprite* sprite;  // the target as a sprite, or null: the animation then shows nothing
        int32_t current;
    };
    struct Sequence {
        uint32_t offset;  // of the current child's record from this one; `size` once past the last
        double start, end;  // the current child's span in the sequence's time
    };
    struct Repeat {
        uint64_t completed;
        uint32_t times;
    };
    struct Ease {
        float rate;
        uint8_t curve;
    };

    // The shapes of run the manager steps without the general interpreter.
    // kForeverMove is a repeat-forever whose record holds its move's state too, with no record after.
    // kSequenceMove is a sequence whose first action is a move (a flight, then a call at its end).
    enum Shape : uint8_t { kGeneral, kMove, kForeverMove, kSequenceMove };

    RecordKind kind;
    uint8_t flags;
    uint8_t shape;   // at the head of a run
    uint32_t size;   // this record and those of the actions inside it
    // Progress is elapsed / duration, divided as it always was: multiplying by a stored inverse rounds
    // differently and would move nodes by a hair on some frames.
    float duration;
    double elapsed;
    Action* source;  // the action this record was made from; at the head of a run, its handle
    union {
        Move move;
        Bezier bezier;
        Scale scale;
        Rotate rotate;
        Fade fade;
        Tint tint;
        Blink blink;
        Animate animate;
        Sequence sequence;
        Repeat repeat;
        Ease ease;
        Pair place;
        bool cleanup;
    };
};
static_assert(sizeof(ActionRecord) == 56, "records stay small: the manager streams through them every frame");

// The interpreter of records, one switch per operation. The manager runs actions with it in its own
// storage; an engine action used on its own (inside a game's action, say) runs a private copy.
class ActionStepper {
public:
    // Appends the records of `action` and of every action inside it. An engine action whose class is
    // a game's subclass gets a Custom record, so that what the subclass overrides is honoured.
    // At the head of a run, a move repeated for ever is one record (the common shape of the game's
    // nodes); inside another action it keeps its two.
    static void encode(Action* action, std::vector<ActionRecord>& out, bool head = true);
    // The same with the head record of the given kind, whatever the class.
    static void encode(Action* action, RecordKind kind, std::vector<ActionRecord>& out, bool head = true);
    static void start(ActionRecord* r, Node* target);
    // Steps the run headed by `r` and says whether it is done: what the manager does every frame, with
    // the common shapes (a move, a repeated move) taken straight through.
    static bool stepRun(ActionRecord* r, Node* target, float dt);
    static void step(ActionRecord* r, Node* target, float dt);
    // A step of a game's subclass of an engine kind: its progress goes through its own update().
    static void stepThrough(Action* action, ActionRecord* r, Node* target, float dt);
    static void update(ActionRecord* r, Node* target, float t);
    static void stop(ActionRecord* r, Node* target);
    static bool isDone(const ActionRecord& r);
    // A repeat-forever's inner action reached its end: it starts again, the time past the end carried over.
    static void restartForever(ActionRecord* r, Node* target);

private:
    static void updateSequence(ActionRecord* r, Node* target, float t);
    static void updateSpawn(ActionRecord* r, Node* target, float t);
    static void advanceRepeat(ActionRecord* r, Node* target, double loops);
    static void stepForever(ActionRecord* r, Node* target, float dt);
    // Starts the move `move` (a MoveTo when `to`) in the record `r`.
    static void startMove(ActionRecord* r, Node* target, Action* move, bool to);
};

}  // namespace engine
