#pragma once

class Form;

// What a plotter reaches of the main window: the current readings table `frm`, the two table
// windows it can make current, the two menus it switches, and the focus.
class MainWindowLink {
public:
    virtual Form *frm() const = 0;
    virtual void setFrm(Form *table) = 0;
    virtual Form &tenMinuteTable() = 0;
    virtual Form &twentyMinuteTable() = 0;
    virtual void setPlotTypeEnabled(bool enabled) = 0;
    virtual void setPrintEnabled(bool enabled) = 0;
    virtual void takeFocus() = 0;

protected:
    ~MainWindowLink() = default;
};
