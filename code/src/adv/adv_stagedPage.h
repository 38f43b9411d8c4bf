#pragma once

// A page whose form takes longer to make than a window turn should last makes it in steps. Built by the
// dialog (CAdvPageRegistry passes AdvPageBuild::InSteps), its constructor makes the first step and the
// dialog calls makeNextStep() once a window turn, or in a row where the page is needed whole; the dialog
// keeps the page out of its stack and out of reach until then. Built anywhere else it is whole at once.

enum class AdvPageBuild
{
    Whole,
    InSteps,
};

class CAdvStagedPage
{
public:
    virtual ~CAdvStagedPage() = default;

    // Makes the next step of the form; true while steps are left after it.
    bool makeNextStep()
    {
        if (isWhole())
            return false;
        makeStep(m_nStepsMade++);
        return !isWhole();
    }
    bool isWhole() const { return m_nStepsMade >= stepCount(); }

protected:
    // For the page's constructor: the first step, and the others at once unless built in steps.
    void makeFirstSteps(AdvPageBuild build)
    {
        makeNextStep();
        if (build == AdvPageBuild::Whole) {
            while (makeNextStep()) {
            }
        }
    }
    virtual int stepCount() const = 0;
    // Makes step `step` (0 first) of the form; each is made once, in order.
    virtual void makeStep(int step) = 0;

private:
    int m_nStepsMade = 0;
};
