// The command interpreter (TCommandInterpreter).
#pragma once
// The command interpreter: every recordable command of the main window runs here.
#include "app/commands/command_table.h"

#include <QPointer>

#include <vector>

class QString;
class QObject;
class TCommandDialogs;
class TCommandHost;
class Tchild;

// Owned by its host, the main window. Runs one command record at a time on the active child:
// records it while a recording runs, refuses a record whose arguments no command
// takes, and runs its table entry.
class TCommandInterpreter {
public:
    TCommandInterpreter(TCommandHost& host, TCommandDialogs& dialogs) : host_(host), dialogs_(dialogs) {}
    TCommandInterpreter(const TCommandInterpreter&) = delete;
    TCommandInterpreter& operator=(const TCommandInterpreter&) = delete;

    // The record is read, never changed; sender goes on to view changes and fitting.
    void Run(QObject* sender, const tautomatitem& item);

    TCommandHost& Host() const { return host_; }
    TCommandDialogs& Dialogs() const { return dialogs_; }

    // The commands that reach into the main window's own parts.
    void NewImage(const TCommandCall& call);
    void Open(const QString& fileName);
    void Scan(const TCommandCall& call);
    void SelectScanner();
    void Duplicate(const TCommandCall& call);
    void HsvChannels(Tchild* image);
    // False when the comment command ended early.
    bool Comment(const TCommandCall& call);

    // An edit that went through changed the image: closing asks to save it. Every
    // command's outcome and every edit outside the commands (drawing, the dialogs that
    // act at once) mark the image here.
    void ImageChanged(Tchild* image);

private:
    // Sets the modified state from the row and the outcome of the run that just ended.
    void settleModified(const TCommandEntry& entry, const TCommandCall& call, Tchild* target);
    // A window for the command that runs; a command of TChange::NewWindow marks those it made.
    Tchild* newImageWindow(bool plain);

    TCommandHost& host_;
    TCommandDialogs& dialogs_;
    std::vector<QPointer<Tchild>> made_;
};
