// CUpdateable: an on-screen object that the idler updates once a frame until it is finished.
#pragma once

class CUpdateable
{
public:
    CUpdateable() = default;
    CUpdateable(CUpdateable const&) = delete;
    CUpdateable& operator=(CUpdateable const&) = delete;
    virtual ~CUpdateable() = default;

    // True to stay; false when finished, after which the idler deletes it.
    virtual bool Update() = 0;
};
