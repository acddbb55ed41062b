#pragma once

class CMyObject;

// Where the project tree reports: the node left and the node entered on a change of
// selection, and a command picked from a node's context menu.
class ITreeOwner {
public:
    virtual void OnTreeSelChanging(CMyObject* node) = 0;
    virtual void OnTreeSelChanged(CMyObject* node) = 0;
    virtual void OnTreeCommand(int commandId, CMyObject* node) = 0;

protected:
    ~ITreeOwner() = default;
};
