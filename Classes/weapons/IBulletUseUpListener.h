#pragma once

// Told when a weapon has handed out the last bullet its record allows.
class IBulletUseUpListener {
public:
    virtual void bulletUseUp() = 0;

protected:
    ~IBulletUseUpListener() = default;
};
