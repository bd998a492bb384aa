#pragma once

class Form;

// What a plotter reaches of the main window: the current readings table `frm`, the two table
// windows it can make current, the two menus it switches, and the focus.
class MainWindowLink {
public:
    virtual Form *frm() const = 0;
    // Makes the table `frm` and puts it in its place in the frame, which loads it.
    virtual void makeTableCurrent(Form &table) = 0;
    virtual Form &tenMinuteTable() = 0;
    virtual Form &twentyMinuteTable() = 0;
    virtual void setPlotTypeEnabled(bool enabled) = 0;
    virtual void setPrintEnabled(bool enabled) = 0;
    virtual void takeFocus() = 0;

protected:
    ~MainWindowLink() = default;
};
