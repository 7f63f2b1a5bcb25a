#pragma once

// What the game reports to the analytics service: level starts, wins and losses, the chosen plane and
// purchases. The base class's own bodies forward to the process-wide implementation, so callers may
// hold either. Main thread only.
class Analytics {
public:
    // The implementation, created on first call and never destroyed.
    static Analytics* getInstance();

    virtual void buy(const char* item, int amount, double price);
    virtual void use(const char* item, int amount, double price);
    virtual void bonus(double coin, int source);
    virtual void bonus(const char* item, int amount, double price, int source);
    virtual void startLevel(const char* level);
    virtual void finishLevel(const char* level);
    virtual void failLevel(const char* level);
    virtual void event(const char* eventId, const char* label);
    virtual ~Analytics() = default;

    static Analytics* m_AnalyticsImpl;

protected:
    Analytics() = default;
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;
};

// The one implementation: forwards every report to our analytics library (MobClickCpp).
class UmenAnalytics : public Analytics {
public:
    UmenAnalytics() = default;

    void buy(const char* item, int amount, double price) override;
    void use(const char* item, int amount, double price) override;
    void bonus(double coin, int source) override;
    void bonus(const char* item, int amount, double price, int source) override;
    void startLevel(const char* level) override;
    void finishLevel(const char* level) override;
    void failLevel(const char* level) override;
    void event(const char* eventId, const char* label) override;
    ~UmenAnalytics() override = default;
};
