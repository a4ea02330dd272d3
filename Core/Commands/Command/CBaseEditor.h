#pragma once

namespace zelkcore {

// Something that holds an edit in progress that can be dropped or made final: a tool, the
// document's controller.
class CBaseEditor {
public:
    virtual ~CBaseEditor() = default;
    virtual void discardEditing() = 0;
    // False when the edit could not be made final.
    virtual bool commitEditing() = 0;
};

} // namespace zelkcore
