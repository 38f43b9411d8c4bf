<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Built on</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAddProject</name>
    <message>
        <source>Project Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 to 256 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The project name cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name already exists.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAdvAudioWgt</name>
    <message>
        <source>MPEG1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G.711A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G.711U</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADPCM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OGG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AAC-LC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Input Gain        </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encoding Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sampling Rate(KHz)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAdvCfgDlg</name>
    <message>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encoding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OSD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intelligent Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 device(s) succeeded, %2 device(s) failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device offline!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get image capabilities.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed. %1 channel(s) succeeded, %2 channel(s) failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get image configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get smart illumination configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get exposure configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get white balance configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get scene configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get encoding configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get encoding capabilities.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get OSD capabilities.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get OSD contents.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get OSD style.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get audio capabilities.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The channel does not have any supported audio input.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get audio configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get motion detection capabilities.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get detection mode configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get grid configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get arming schedule configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get trigger actions configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get area configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get alarm suppress/clear configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get intelligent server configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A save is in progress. Please wait until it has ended on every device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading settings: %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opening the live view</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAdvCodingWgt</name>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IBP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IBBP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CBR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VBR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Sub</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Third</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame Rate(fps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit Rate(Kbps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z-Comp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit Rate Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I Frame Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smoothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smart Encoding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This operation will also disable the third stream. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changing the snapshot mode will restore the default encoding settings and can cause the device to restart for some models. Do you want to continue?</source>
        <translation>Changing the capture mode will restore the default encoding settings and can cause the device to restart for some models. Do you want to continue?</translation>
    </message>
    <message>
        <source>Sub</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Third</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAdvImageWgt</name>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flip Vertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flip Horizontal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>180%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>90%1 Clockwise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>90%1 Anti-clockwise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Illumination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Infrared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Laser Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Housing IR illuminator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Global Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overexposure Restrain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Road</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Park</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Sensitivity Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indoor Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual-Always On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nighttime Video Detection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shutter Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Iris Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gain Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indoor 50Hz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indoor 60Hz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low Motion Blur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day-color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Night-monochrome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger Color-to-Monochrome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fine Tune</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indoor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outdoor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Mercury Lamp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Night Fine Tune</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Sodium Lamp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adaptive Night Fine Tune</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Common</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License Plate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starlight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High Photographic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Road Highlight Compensation(HLC)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WDR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bright</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vivid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Park Highlight Compensation(HLC)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Face</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clarity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Person And Vehicle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ultra-low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single Scene</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multiple Scenes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slowest shutter must be slower than fastest shutter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Min. gain must be less than Max. gain.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open media stream!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scene</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illumination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Elevation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid time setting,The End time must be greater than the start time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid lighting setting,The start value must be less than the end value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid setting for PTZ elevation,The start value must be less than the end value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replacing scene template will overwrite current image parameters of the scene.Do you want to continue?</source>
        <translation>Replacing the scene template will overwrite the current image parameters of the scene. Do you want to continue?</translation>
    </message>
</context>
<context>
    <name>CAdvMotionDetWgt</name>
    <message>
        <source>Detection Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arming Schedule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger Actions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Suppress Alarm(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Alarm(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAdvOSDWgt</name>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stroke</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hollow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X-large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Small</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Effect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Min.Margin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Area 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aligning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: The uploaded picture should be a 24-bit or 32-bit BMP/PNG file, with max size 64K. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open media stream!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Picture File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PNG Pictures (*.png);;BMP Pictures (*.bmp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a picture file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture file cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture is larger than 64K.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture should be a 24-bit or 32-bit BMP/PNG file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlay OSD Content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The area of row %1 holds no further content; choose another area for it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Area%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlay Area%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAdvServerWgt</name>
    <message>
        <source>1~20 digits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percentage Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pixel Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normalized Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Short Connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intelligent Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform Communication Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform Access Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video&amp;Image Database Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coordinate Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report Data Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor Vehicle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Non-Motor Vehicle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Person</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Face</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter valid IP addresses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter platform communication type.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device number cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device ID cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The username cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAdvTableModel</name>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Added</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAdvTableView</name>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Web</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAllAppTab</name>
    <message>
        <source>The app service is not configured: versions and downloads are unavailable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video management with rich features and central management of your devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A player for recorded video files and live network streams in all common formats.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZEQ-Link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A simplified video surveillance app for your phone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A video surveillance app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configures decoders and display controllers and runs video walls.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAllAppWgt</name>
    <message>
        <source>CAllAppWgt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAppDetailWgt</name>
    <message>
        <source>Introduction:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAppFAQ</name>
    <message>
        <source>FAQ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan the QR code to view tutorials.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAppMainWgt</name>
    <message>
        <source>Designed for small and mid-sized video surveillance.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZEQ-Link(APP)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simplified video surveillance app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The app reaches the maker&apos;s surveillance products through the cloud and brings live view, playback, PTZ control, two-way audio, alarm notifications, remote configuration and device sharing to your phone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ostrel is a video player for local recording files (.ts and .mp4) and network video streams. It plays several videos in step, detects watermarks, takes snapshots and cuts clips from a recording.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dormak is video management software for small and medium sites such as supermarkets, car parks and residential areas. It offers live view, playback, device management, recording schedules, alarm configuration, sequences, video walls, people counting, e-maps and face monitoring.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trevane is the client of small display-and-control systems: it manages encoding devices and operates video walls.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CBasicCfgDlg</name>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNMP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device name is too long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The DST start and end months cannot be the same.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modifying network settings may cause network disconnection. Do you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formatted successfully!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed. %1 device(s) succeeded, %2 device(s) failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to format!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Values of %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A save is in progress. Please wait until it has ended on every device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device name cannot contain control characters.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CBasicImportDlg</name>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OSD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intelligent Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Management Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform Communication Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Device Name Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export OSD Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Server Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Device IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Device Name </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Device OSD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Server Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Device IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select import file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open the file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The imported file is invalid. Please export the config and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed. %1 device(s) succeeded, %2 device(s) failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed. %1 channel(s) succeeded, %2 channel(s) failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rows not imported:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 rows read</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CBasicMainWgt</name>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Device Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>csv Files(*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ownership Relationship</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Defaults (Restore all factory default settings except network and user settings)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Factory Defaults (Restore all factory default settings)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>device(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please do not operate the device that is upgrading.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An added device has the same IP and port as this device. Please modify the IP before editing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some of the selected devices have the same IP and port. Please modify the IP before editing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to clear all devices under the project?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploading:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading channel%1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify IP (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify IP (%1 device(s) selected )</source>
        <translation>Modify IP (%1 device(s) selected)</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected device(s)?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CBasicMdfIpTableModel</name>
    <message>
        <source>Logged in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not logged in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modifying...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modification succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modification failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modification failed(conflicting IP)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modification failed(invalid IP)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP(old)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP(new)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CBasicPswdDlg</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CBasicStorageTableModel</name>
    <message>
        <source>No exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unformatted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formatting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Noraml</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switching</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uninstalled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initializing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remaining Capacity(GB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Capacity(GB)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CBasicTableModel</name>
    <message>
        <source>Login succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login failed (incorrect username or password)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logging in...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuring...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The version does not match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel upgrade succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel upgrade fail.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel upgrade timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing for upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade preparation failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading channel%1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modifying...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modification succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modification failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modification failed(conflicting IP)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modification failed(invalid IP) </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Function not supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login failed (weak password)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login failed (request timed out)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restarting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restoring defaults...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Defaults restored successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to restore defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restoring factory defaults...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory defaults restored successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to restore factory defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgradeable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already the latest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exception occurred while connecting to the cloud server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade path is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed (the device name is too long)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get configurations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuring related devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Related devices configured successfully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to configure related devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No answer after the restart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed (wrong file password)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed (the file is for another model)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed (the device did not answer)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed (the device takes no file password)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CBasicTableView</name>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud Service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Web</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview Live Video</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCapAddDlg</name>
    <message>
        <source>Channel Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Environmental Complexity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit Rate(Kbps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best Bit Rate(Kbps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smart Encoding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCapCalc</name>
    <message>
        <source>Space Needed:%1 GB</source>
        <translation>Space Needed: %1 GB</translation>
    </message>
    <message>
        <source>Space Needed: %1 TB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space Needed: %1 PB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usable Space: %1 GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usable Space: %1 TB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usable Space: %1 PB</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCapDiskWgt</name>
    <message>
        <source>Space Needed: 0 GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Daily Recording Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RAID Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RAID Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RAID Disks:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actual space(GB)=Disk capacity(GB)*(1000^3)/1024^3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A minimum of %1 disk is required.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCapMainWgt</name>
    <message>
        <source>Disk Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame Rate(fps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit Rate(Kbps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best Bit Rate(Kbps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Bandwidth(Kbps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Daily Recording Time(H)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space Neededed</source>
        <translation>Space Needed</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RAID Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RAID Disks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usable Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording Time(D)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retention Time(D)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Needed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search to Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculate Days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculate Disks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No more records allowed. The maximum number is %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please add channels.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Capacity Calculations Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>csv Files(*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCapRecordWgt</name>
    <message>
        <source>%1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retention Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Daily Recording Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space Needed:0 GB</source>
        <translation>Space Needed: 0 GB</translation>
    </message>
    <message>
        <source>Disk Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RAID Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RAID Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disks Needed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usable Space:0 GB</source>
        <translation>Usable Space: 0 GB</translation>
    </message>
    <message>
        <source>Disks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actual space(GB)=Disk capacity(GB)*(1000^3)/1024^3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RAID Disks:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCapSearchAddDlg</name>
    <message>
        <source>Please enter keywords</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search to Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCapTableModel</name>
    <message>
        <source>Compression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame Rate(fps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit Rate(Kbps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Bandwidth(Kbps)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCapWgtTableModel</name>
    <message>
        <source>Login failed (incorrect username or password)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed (already exists)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed (not logged in)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login failed (weak password)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login failed (request timed out)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logging in...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not logged in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logged in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation Status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCfgCenterThread</name>
    <message>
        <source>IP(old)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP(new)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Effect(0-Background  1-Stroke  2-Hollow  3-Normal)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Size(0-X-large  1-Large  2-Medium  3-Small)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Min. Margin(0-None  1-Single  2-Double)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OSD%1 Area(1 to 8)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OSD%1 Enable(0-Close  1-On)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OSD%1 Type(0-Nonuse  1-Custom  2-Date&amp;Time  3-PTZ Controller  4-PTZ Coordinates  5-Patrol  6-Zoom  7-Preset  8-Alarm  9-Encode  10-Serial Port  11-Direction  12-Name  13-Debug  14-People Counting  15-Network Port  16-Time  17-Date  18-Smart Content  19-Battery  20-Scroll OSD  21-Picture Overlay  22-Vehicle Flow  23-Non-Vehicle Flow  24-Pedestrian Flow  26-Ambient Sound Volume  27-Device Latitude and Longitude Coordinates  28-Motor Vehicle&amp;Non-Motor Vehicle&amp;Pedestrian Count)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OSD%1 Content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OSD%1 Align(0-Left  1-Right)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OSD%1 X Axis(0 to 9999)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OSD%1 Y Axis(0 to 9999)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The OSD position is out of range (0-%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed. %1 channel(s) succeeded, %2 channel(s) failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed. %1 device(s) succeeded, %2 device(s) failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(%1 more rows not written)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rows not exported:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 channel %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CChannelListDlg</name>
    <message>
        <source>Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OSD Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Enhancement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smart Illumination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White Balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detection Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arming Schedule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select channel(s).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select parameter(s).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCheckPswdStrengthWdt</name>
    <message>
        <source>Weak</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strong</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCloudServeDlg</name>
    <message>
        <source>On </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Without Signup:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan QR Code:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Register Code:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service Agreement:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud Service (%1) </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get the cloud configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This device does not support the cloud service.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nimbrel:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation succeeded. Please click Refresh.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to set the cloud service.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation succeeded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to set Add Without Signup.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the device from the cloud account?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to delete the device from the cloud account.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving the cloud service of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting %1 from the cloud account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the cloud service of %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCsvReader</name>
    <message>
        <source>The file has more than %1 lines; the rest of the file was not read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A quote is not closed; the row was not read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1, column %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(%1 more rows not read)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCsvRowCheck</name>
    <message>
        <source>The value is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The value is not a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The value is out of range (%1-%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The value is not one of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text is longer than %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text holds a control character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server address is not a host name or IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text holds an invisible format character (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCustomOSDContent</name>
    <message>
        <source>Transparency:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCustomSceneContent</name>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCustomUgdForm</name>
    <message>
        <source>Check for Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check and Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CCustomUgdForm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Upgrade Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total: %1; Upgrading: %2; Downloading: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported device type.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please do not operate the device that is upgrading.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select an NVR.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade package has been downloaded. Check it now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCustomUgdTableModel</name>
    <message>
        <source>Device/Channel Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP/Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waitting for upgrade</source>
        <translation>Waiting for upgrade</translation>
    </message>
    <message>
        <source>Waitting for download</source>
        <translation>Waiting for download</translation>
    </message>
    <message>
        <source>Uploading:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading channel%1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login failed (device restarting or incorrect username or password)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDNSCfgWgt</name>
    <message>
        <source>Preferred DNS Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alternate DNS Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get DNS configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first field of the IP address must be within the range of 1-223 and cannot be 127.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDSTCfgWgt</name>
    <message>
        <source>Jan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>May</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jun</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jul</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aug</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oct</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nov</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Third</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fourth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sun</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fri</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>o&apos;clock </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bias</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get DST configurations.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDevCap</name>
    <message>
        <source>not a host address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the capability document is larger than %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no answer within the time allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the device closed the connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>host not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the device answered HTTP %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>network error %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDevCfgImportRun</name>
    <message>
        <source>Import failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed. %1 device(s) succeeded, %2 device(s) failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A save is in progress. Please wait until it has ended on every device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capabilities could not be read:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDevCfgMainWgt</name>
    <message>
        <source>Serial No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP(*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask(*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway(*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Type(Indoor Station Door Station Zone Station Management Station)(*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Residential Compound(0 to 21 characters)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Building</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extension Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linked Door Station Button No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify OSD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Building Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display and Control Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>device(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No devices. Please add in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intelligent Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Management Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please do not operate the device that is upgrading.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select IPC or EC devices of the same model.</source>
        <translation>Please select cameras, intercom units or decoders of one model.</translation>
    </message>
    <message>
        <source>This operation only applies to IPC.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This operation only applies to IPC,NVR or EC.</source>
        <translation>This operation only applies to cameras, intercom units, NVRs and decoders.</translation>
    </message>
    <message>
        <source>Please add a display control device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported device type.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices of the same model.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select one NVR.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic Config (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic Config (%1 devices selected)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced Config (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced Config (%1 devices selected)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No online channels of the NVR.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template downloaded successfully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDevCfgRelationRun</name>
    <message>
        <source>Import failed. No devices were added.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed. Failed to read template.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed. Device relationship was not found in the template.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration result of related devices: {%1} succeded, {%2} failed.</source>
        <translation>Related devices configured: %1 succeeded, %2 failed.</translation>
    </message>
    <message>
        <source>Configuration result of related devices: {%1} succeded, {%2} failed; IP change result: {%3} succeeded, {%4} failed.</source>
        <translation>Related devices configured: %1 succeeded, %2 failed. Address changes: %3 succeeded, %4 failed.</translation>
    </message>
    <message>
        <source>Template rows not imported:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDevDetailsDlg</name>
    <message>
        <source>Device Name: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Model: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial No.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the network settings of %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDevListAddCommands</name>
    <message>
        <source>The number of devices to be added cannot exceed %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 added device(s) are hidden by the device type filter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect username or password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{%1} succeeded and {%2} failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failure information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already in the device list; left unchanged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 device(s) already in the list were left unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDevListMdfIpCommands</name>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported device type.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDevListOperationCommands</name>
    <message>
        <source>Unsupported device type.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manage Device Password (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manage Device Password (%1 device(s) selected )</source>
        <translation>Manage Device Password (%1 device(s) selected)</translation>
    </message>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart the devices?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restoring defaults may cause network disconnection. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restoring factory defaults may cause network disconnection. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices of the same type.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maintenance (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maintenance (%1 devices selected)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed. %1 device(s) succeeded, %2 device(s) failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opening the live view of %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDevListProjectCommands</name>
    <message>
        <source>Failed to delete the project.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to save devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The number of devices to be added cannot exceed %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved successfully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The devices are shown as the project saved them. Click Refresh to see their current state.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDevListSearchCommands</name>
    <message>
        <source>Refreshing... Please try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching... Please try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are duplicate IPs and ports among the devices awaiting refresh. Please edit the IP and then refresh.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The search found no new device.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDevProtoName</name>
    <message>
        <source>The device prototype name is longer than %1 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device prototype name is longer than %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDeviceUpgrade</name>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check and Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check and Download:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Template:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: This mode uses a template that specifies paths to upgrade packages on your computer and uses them to upgrade different types of devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max Upgrades:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Upgrade Path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: This mode obtains upgrade packages from the cloud to upgrade various types of devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: This mode uploads upgrade files to upgrade devices of the same type.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Upgrade File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the upgrade file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An upgrade task already exists. Overwrite it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to upgrade the software?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The imported file is invalid. Please download the template and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Upgrade Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Template(*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export template successfully!</source>
        <translation>Template exported.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP/Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Prototype Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade file was refused:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected devices are of different models (%1). Upload this file to all of them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These upgrade files were refused:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No row of the upgrade template matches the selected devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected channels are of different models (%1). Upload this file to all of them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These devices were left out of the upgrade template, which cannot keep their values as they are:
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CEditDevInfo</name>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The username cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CExitDlg</name>
    <message>
        <source>There are still device(s) in the default project that haven&apos;t been saved to a custom project. Save before exiting?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When selected, the prompt will not appear again. But you can enable it in the client configuration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do Not Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFieldCheck</name>
    <message>
        <source>The port is not a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port is out of range (1-65535)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text cannot contain control characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text cannot contain invisible format characters (%1).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFilterColumn</name>
    <message>
        <source>Select field(s) to display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFilterFrame</name>
    <message>
        <source>Device Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter keywords</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logged in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not logged in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access Control/Door Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indoor Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Others</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFirmwarePackage</name>
    <message>
        <source>The upgrade file does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade file is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade file is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade file is larger than 2 GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade file cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade file is a system file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade file changed after its check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade file cannot be copied for its upload</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CImportBtn</name>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CKVMCfgDlg</name>
    <message>
        <source>Display and Control Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Splicing Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KVM Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a display control device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This operation will cause the device to restart. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This operation will refresh the device. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CKVMCfgTabelModel</name>
    <message>
        <source>Auto-Negotiation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login failed(device offline)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration modified successfully(device restarting)</source>
        <translation>Configuration modified successfully (device restarting)</translation>
    </message>
    <message>
        <source>Configuration modification failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KVM Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Splicing Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Management Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Port Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CLivePreviewDlg</name>
    <message>
        <source>Preview Live Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open media stream!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CLoginDlg</name>
    <message>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: Please enter the correct username and password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter valid IP addresses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The username cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port 81 is disabled.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMaintainThread</name>
    <message>
        <source>Already the latest</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CManualAdd</name>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add By</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imported File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Offline Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The username cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port 81 is disabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter valid IP addresses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The end IP address must be greater than the start IP address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first two segments of the IP address should be the same.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The number of devices to be searched cannot exceed %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the import file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The imported file is invalid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 rows read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>note:Up to 10000 devices are allowed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export template successfully!</source>
        <translation>Template exported.</translation>
    </message>
    <message>
        <source>Export template unsuccessfully!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The imported file is invalid. Please download the template and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The number of devices to be added cannot exceed %1, the rest of the file was not read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port 81 is disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detect on Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access Control/Door Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indoor Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid subnet mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid gateway</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMdfIpDelegate</name>
    <message>
        <source>%1~%2 characters.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMdfIpDlg</name>
    <message>
        <source>Edit Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Static</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Range:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New IP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter valid IP addresses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter valid subnet mask.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The free addresses run out: %1 of %2 device(s) get no new address.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMdfIpFileImport</name>
    <message>
        <source>The new IP address is also given on line %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The new IP address is held by another device that keeps it</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMdfPswdWgt</name>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can use letters, digits, and special characters (@ - _ + .), and the first character must be a letter, digit or underscore.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: Incorrect username or password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: The entered passwords do not match. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid format of verification info.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The username cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The old password cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMenuFrame</name>
    <message>
        <source>Device Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVR Channel Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space Calculation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>APP Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Historical Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switching the project will interrupt the ongoing upgrade or download task(s). Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CModifyIPWgt</name>
    <message>
        <source>Modify Network Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch Import Modifications</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMotionAreaWgt</name>
    <message>
        <source>Area%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detection Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Object Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Small</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detection Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish Drawing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open media stream!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No more detection area allowed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMotionLinkWgt</name>
    <message>
        <source>Conventional Linkage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buzzer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMotionPlanWgt</name>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMsgDlg</name>
    <message>
        <source>View Failure Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder cannot be opened on this desktop. The report is at:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder cannot be opened on this desktop. It is at:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMtnmaintainDlg</name>
    <message>
        <source>Diagnosis Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Diagnosis Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>xml Files(*.xml)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Configuration File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Device Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a path first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported device type.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the configuration file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decrypt File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This operation will cause the device to restart. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypt File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running... Each device&apos;s result shows in the device list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration Files (*.tgz *%1);; tgz Files (*.tgz);; Encrypted Files (*%1);; All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file was exported from a device of model %1; the selected device is of model %2. Devices take only configuration files of their own model. Import it anyway?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMultiComboBox</name>
    <message>
        <source>Display Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access Control/Door Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indoor Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Others</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CNameCfgWgt</name>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CNetAddressRules</name>
    <message>
        <source>Please enter valid IP addresses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The subnet mask cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gateway cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter valid subnet mask.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address cannot be the network or broadcast address of its subnet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gateway must be another address of the device&apos;s subnet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The subnet mask is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gateway is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid subnet mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address is the network or broadcast address of its subnet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gateway is not in the device&apos;s subnet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CNetworkCfgWgt</name>
    <message>
        <source>Auto-Negotiation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10M Full-Duplex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10M Half-Duplex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100M Full-Duplex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100M Half-Duplex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1000M Full-Duplex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10M Auto-Negotiation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100M Auto-Negotiation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1000M Auto-Negotiation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wi-Fi Hotspot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sniffer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select NIC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Obtain Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operating Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Static IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PPPoE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copper Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SFP Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EPON Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LRE Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NIC%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device offline!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get network configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get network capabilities.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CNewVersionDlg</name>
    <message>
        <source>New Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New features</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CNvrMainWgt</name>
    <message>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IPC: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVR: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter keywords</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select at least one IPC.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select an online NVR.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The number of IP cameras managed by the selected NVR has reached the upper limit. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>channel(s) succeeded,</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>channel(s) failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the channel?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot delete analog channels.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analog Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IPC</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CONVIFCfgWgt</name>
    <message>
        <source>Authentication Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compatible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get onvif configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switching to compatible mode may cause security risks. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>COfflineUgdDlgTableModel</name>
    <message>
        <source>IP/Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device/Channel Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Version</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>COnlineUgdDlgTableModel</name>
    <message>
        <source>IP/Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device/Channel Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already the latest</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPasswordDlg</name>
    <message>
        <source>Please enter the password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm the password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The passwords do not match.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPlanEditDlg</name>
    <message>
        <source>Operation succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fri</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sun</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The start time of the arming schedule must be earlier than the end time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlapping periods are not allowed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPlanTableView</name>
    <message>
        <source>Mon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fri</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sun</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up to %1 periods allowed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPlatformCsv</name>
    <message>
        <source>Intelligent Server:Platform Communication Type %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Management Server:Protocol %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform Access Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coordinate Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report Data Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Channel ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Channel ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expiration Date(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get configurations</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPlatformCsvExport</name>
    <message>
        <source>Unable to export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed. %1 device(s) succeeded, %2 device(s) failed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPlatformTypeNames</name>
    <message>
        <source>ZEQ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GA/T1400 (Video&amp;Image Database)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the maker&apos;s own platform protocol.
%2: the standard protocol of video and image database platforms.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPotrCfgWgt</name>
    <message>
        <source>HTTPS Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTTP Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get port configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported port.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CProjectCardWgt</name>
    <message>
        <source>Project Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Historical Project</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CProjectDialog</name>
    <message>
        <source>Add Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter keywords</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Historical Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select projects.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting the project will interrupt all upgrade tasks. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switching the project will interrupt the ongoing upgrade or download task(s). Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select one project.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CProjectTableModel</name>
    <message>
        <source>Project Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creation Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Modified Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CProjectTableView</name>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch Project</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CQNTCfgWgt</name>
    <message>
        <source>ZIV Service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authenticate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get ZIV configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIV: the network-passport service. While it is on, the device registers with the server given here, with the account below when Authenticate is on.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CQTableRowData</name>
    <message>
        <source>Integer[0~100]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Integer[0~90]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSNMPCfgWgt</name>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNMP Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read Community</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authentication Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authentication Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm Authentication Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encryption Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encryption Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm Encryption Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get SNMP configuration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The content cannot be empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: The entered authentication passwords do not match. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: The entered encryption passwords do not match. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The valid password should have 8~32 characters, Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: There are risks using SNMPv2. SNMPv3 is recommended. Continue to use SNMPv2?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSearchCfg</name>
    <message>
        <source>Search By</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specified Segment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter valid IP addresses.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSearchDevWgt</name>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSoftWareDetailWgt</name>
    <message>
        <source>Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New features</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(DownLoad Failed)</source>
        <translation>(Download Failed)</translation>
    </message>
    <message>
        <source>Introduction:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installed version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSoftWareWgt</name>
    <message>
        <source>(Not installed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Installed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Upgradable)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Network Error)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Service not configured)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（Download Failed）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Installable)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSolutionDevTableModel</name>
    <message>
        <source>Login failed (incorrect username or password)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The version does not match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel upgrade succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel upgrade fail.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel upgrade timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing for upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade preparation failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload succeeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading channel%1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Function not supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login failed (request timed out)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgradeable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already the latest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exception occurred while connecting to the cloud server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade path is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed (the device name is too long)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuring related devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Related devices configured successfully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to configure related devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The version server does not have matching version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login failed (device restarting or incorrect username or password)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device/Channel Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP/Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lowest Solution Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highest Solution Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waitting for upgrade</source>
        <translation>Waiting for upgrade</translation>
    </message>
    <message>
        <source>Waitting for download</source>
        <translation>Waiting for download</translation>
    </message>
    <message>
        <source>Uploading:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSolutionDevTableView</name>
    <message>
        <source>ReDownload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReUpgrade</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSolutionServiceClient</name>
    <message>
        <source>the answer was cut short (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the answer is not JSON (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the download address is not an http or https address</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSoultionUgdForm</name>
    <message>
        <source>Upgrade failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Mode &amp; Solution:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get Latest Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Solution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: PWZ devices cannot be upgraded, while NVRs managed by PWZ need to be added to the project for NVR channel upgrades.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only IPCs, NVRs, and encoding devices added to PWZ via the private protocol can be upgraded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Upgrade Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smart Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total: %1; Upgrading: %2; Downloading: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After switching to smart upgrade mode, devices lower than the lowest solution version will be upgraded to the highest solution version. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After switching to full upgrade mode, you will be upgraded directly to the latest version. Do you confirm the switch?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Device Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get latest solution version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already the latest version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latest solution version obtained successfully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to parse the solution matching table file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to download the solution matching table file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get solution list: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get latest solution version: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get the solution details: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The download address of these devices could not be read: %1
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CStorageCfgWgt</name>
    <message>
        <source>Manual Recording &amp; Alarm Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scheduled Recording &amp; Alarm Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Recording Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format Storage Card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage Resource Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Storage Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage Policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to format the storage card?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CStorageDetailsDlg</name>
    <message>
        <source>Storage Resource Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter keywords</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTableRowData</name>
    <message>
        <source>&lt;Custom&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Date &amp; Time&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;PTZ Controller&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;PTZ Coordinates&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Patrol&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Zoom&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Preset&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Alarm&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Encode&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Serial Port&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Direction&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Name&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Debug&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;People Counting&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Network Port&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Time&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Date&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Smart Content&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Battery&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Scroll OSD&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Picture Overlay&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Vehicle Flow&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Non-Vehicle Flow&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Pedestrian Flow&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Ambient Sound Volume&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Device Latitude and Longitude Coordinates&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;Motor Vehicle&amp;Non-Motor Vehicle&amp;Pedestrian Count&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Area%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTimeCfgWgt</name>
    <message>
        <source>(UTC-12:00)International Date Line West</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC-11:00)Samoa Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC-10:00)Hawaii, Papeete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC-09:00)Alaska</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC-08:00)Pacific Standard Time(Los Angeles, Vancouver, Tijuana)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC-07:00)Mountain Standard Time(Phoenix, Denver, Calgary, Juarez)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC-06:00)Central Standard Time(Chicago, Guatemala, Mexico, San Jose)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC-05:00)Eastern Standard Time(New York, Toronto, Bogota)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC-04:30)Caracas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC-04:00)Atlantic Standard Time(Santiago, Santo Domingo)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC-03:30)Newfoundland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC-03:00)San Paulo, Buenos Aires</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC-02:00)Atlantic Ocean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC-01:00)Praia, Azores Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+00:00)London, Dublin, Lisbon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+01:00)Berlin, Rome, Paris, Madrid, Warsaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+02:00)Cairo, Jerusalem, Athens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+03:00)Moscow, Istanbul, Baghdad, Doha</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+03:30)Tehran</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+04:00)Abu Dhabi, Baku</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+04:30)Kabul</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+05:00)Islamabad, Karachi, Tashkent, Yekaterinburg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+05:30)Mumbai, New Delhi, Colombo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+05:45)Kathmandu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+06:00)Dhaka, Almaty, Omsk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+06:30)Yangon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+07:00)Jakarta, Bangkok, Ho Chi Minh City, Hanoi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+08:00)Beijing, Hong Kong,Urumqi,Singapore, Taipei, Perth</source>
        <translation>(UTC+08:00)Beijing, Hong Kong, Urumqi, Singapore, Taipei, Perth</translation>
    </message>
    <message>
        <source>(UTC+09:00)Tokyo, Osaka, Seoul, Yakutsk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+09:30)Adelaide, Darwin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+10:00)Melbourne, Sydney, Vladivostok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+11:00)Solomon Islands, Magadan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+12:00)Wellington, Auckland, Suva</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(UTC+13:00)Phoenix Islands, Tokelau</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5m</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10m</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>15m</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30m</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1h</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter an integer in the range of[1-65535].</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync with Computer Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel Sync</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NTP Server Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NTP Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get NTP configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get time configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first field of the IP address must be within the range of 1-223 and cannot be 127.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server address must be a valid IP.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server address must be a valid domain name.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTimeEditPack</name>
    <message>
        <source>Start Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Time</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTimeSelect</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTitleFrame</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>device(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Client Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Source Notices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have changed the system language. The change will take effect at your next login.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade task will begin at %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device upgrading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading the upgrade package, %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An upgrade task is currently in progress. The upgrade progress will be lost if you close the program now. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to quit?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An upgrade task is scheduled for %1. It will not run while the program is closed. Quit anyway?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUgdCheckOutcome</name>
    <message>
        <source>The service could not be reached or did not answer in time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service&apos;s certificate was refused: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already the latest version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A newer version is available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade service not configured</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service&apos;s answer could not be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUgdDownload</name>
    <message>
        <source>Download Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved To:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: The upgrade configuration file will also be downloaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download: %1 succeed, %2 failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Succeeded!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUgdMainWgt</name>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>device(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices of the same type: IPC,NVR or Display.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please do not select devices that are upgrading.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device upgrade completed. Please click Refresh first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline Upgrade (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline Upgrade (%1 devices selected)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Upgrade (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Upgrade (%1 devices selected)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUgdOfflineDlg</name>
    <message>
        <source>Upgrade File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please choose the correct upgrade file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Upgrade File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the upgrade file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to upgrade the software?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUgdOnlineDlg</name>
    <message>
        <source>Select Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected channel(s): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the channels under the NVR to upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUgdThread</name>
    <message>
        <source>Already the latest</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUgdUpdateCase</name>
    <message>
        <source>Solution Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Version Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUgdWgtTableModel</name>
    <message>
        <source>Login failed (device restarting or incorrect username or password)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel%1 upgraded successfully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading channel%1 failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading channel%1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modification failed(invalid IP)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logged in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not logged in</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUpgradeCardWgt</name>
    <message>
        <source>Upgrade Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solution Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUpgradeCase</name>
    <message>
        <source>Select Mode &amp; Solution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: Please choose an upgrade mode and solution to upgrade your devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Upgrade Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smart Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrades the device to the highest solution version if the current device version is lower than the lowest solution version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrades the device to the highest solution version if the current device version is lower than the highest solution version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Solution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Solution Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solution Matching Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: Only manageable device types are displayed in this table.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Version Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a solution to view the corresponding table.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After switching to smart upgrade mode, devices lower than the lowest solution version will be upgraded to the highest solution version. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After switching to full upgrade mode, devices lower than the highest solution version will be upgraded to the highest solution version. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUpgradeCaseTableModel</name>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgradeable Device Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lowest Solution Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highest Solution Version</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUpgradeCenterForm</name>
    <message>
        <source>The upgrade time window has ended. No upgrade was started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade task could not be saved. It will not be kept after a restart.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This will only cancel the task(s) waiting in the queue. The ongoing task(s) will not be cancelled. Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The scheduled upgrade task could not be read and was dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Devices of the scheduled upgrade task could not be read and were dropped:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade task was not scheduled: the task file cannot keep these values, and their devices would be dropped at the next start. Correct them and try again.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These devices were left out of the package list %1, which cannot keep their values as they are:
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUpgradeCheck</name>
    <message>
        <source>Check for Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>device(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download and Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The download may take some time. Do not disconnect network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade may take some time. Do not disconnect network.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUpgradeDeviceFile</name>
    <message>
        <source>The file would not read it back the same</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUpgradeTaskFile</name>
    <message>
        <source>The file cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The header is missing or short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid channel number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not an http or https address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The row is too short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The task file would not read it back the same</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The task is larger than the task file can hold</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUpgradeWizard</name>
    <message>
        <source>Select Mode &amp; Solution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;&amp; Check for Upgrades</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download and Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The download may take some time. Do not disconnect network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade may take some time. Do not disconnect network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a solution and its version.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CVXKMainWind</name>
    <message>
        <source>The device list was damaged and has been restored from the backup %1 of %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The damaged file was kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No user manual is found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open user manual. Please check PDF tools.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file is found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open the file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Historical Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Device (%1 device(s) selected )</source>
        <translation>Save Device (%1 device(s) selected)</translation>
    </message>
    <message>
        <source>Save Device (%1 device(s) selected )</source>
        <comment>add project</comment>
        <translation>Add Project (%1 device(s) selected)</translation>
    </message>
    <message>
        <source>Project List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVR Channel Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solution Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not available in this version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to save the project.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to delete the project.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to modify the project.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is at: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CVXLineEdit</name>
    <message>
        <source>%1~%2 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1~%2 characters, including letters(a-b, A-Z), digits(0-9), underscore(_), hyphen(-), plus sign(+) and dot(.).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1~%2 characters; cannot include ` and spaces for NVR.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1~%2 characters, including letters(a-b, A-Z), digits(0-9), underscores(_) and hyphens(-).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1~%2 characters, including letters(a-b, A-Z), digits(0-9), underscore(_), hyphen(-), and sign(@).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CVXTableModel</name>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CVersionDlg</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;1. Supports custom UI display size.&lt;br&gt;2. Supports camera preview.&lt;br&gt;3. Supports multi-channel camera configuration.&lt;br&gt;4. Supports more parameter configurations.&lt;br&gt;5. Bug fixes.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CVideoWidget</name>
    <message>
        <source>Full Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit Full Screen</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CWaitDlg</name>
    <message>
        <source>Processing... Please wait.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CapForm</name>
    <message>
        <source>Hour(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RAID Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Capacity:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommonPageWdt</name>
    <message>
        <source>Go To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 per page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomStepBtn</name>
    <message>
        <source>Step %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomUpgradeMenu</name>
    <message>
        <source>Solution Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomerServiceDlg</name>
    <message>
        <source>Customer Service Hot Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Customer Service</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DevUpgradeCfg</name>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max Upgrades</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max. Simultaneous Upgrades:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Upgrade Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Upgrade Detection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The start time should be earlier than the end time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to start the upgrade task now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Upgrade Detection:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: Auto detection will start after device import or software startup.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Upgrade File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DevWebConfig</name>
    <message>
        <source>Not supported</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportUgdReoprt</name>
    <message>
        <source>Unupgraded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total device(s):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device(s) to upgrade:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Succeeded:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version Before Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected devices have no upgrade result to export. Upgrade them first, then export the report.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImportBackground</name>
    <message>
        <source>Indoor Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Door Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Management Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text is longer than %1 characters</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IpRangeWidget</name>
    <message>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter valid IP addresses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The end IP address must be greater than the start IP address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first two segments of the IP address should be the same.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The number of devices to be searched cannot exceed %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The number of devices discovered has exceeded the limit %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discovered device(s): %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>Channels (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchEditBox</name>
    <message>
        <source>Please enter keywords</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SingleApplication</name>
    <message>
        <source>Vantix is already running for the folder %1. Its window has been brought to the front.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vantix is already running for the folder %1, but it does not answer. Close it (or wait until it has started) and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vantix cannot start: the folder %1 cannot be locked for this program (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SysConfigDevSaveTip</name>
    <message>
        <source>Don&apos;t Show Again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask Every Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1.When enabled, you&apos;ll be asked whether to save the device(s) in the default project each time before exiting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2.When disabled, you won&apos;t be asked, and the device(s) in the default project won&apos;t be saved when exiting.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SysConfigDlg</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Client Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage Path Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Save Prompt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to save client configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Client configurations saved successfully.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SysConfigFilePath</name>
    <message>
        <source>Exception File Storage Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Ui::CAdvImageWgt::T</name>
    <message>
        <source>Image Enhancement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brightness  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrast    </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharpness    </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2D NR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D NR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gain(dB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slow Shutter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slowest Shutter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compensation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WDR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WDR Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day&amp;Night Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day&amp;Night Sensitivity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day&amp;Night Switching(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smart Illumination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lighting Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Near-illumination Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mid-illumination Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Far-illumination Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White Balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blue Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Scene</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Illumination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Elevation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Scene Schedule</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WaitWidget</name>
    <message>
        <source>Stop Refreshing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logging in to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logging in to %1 devices</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
